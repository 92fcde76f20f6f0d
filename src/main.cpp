/*
 * Passes the command line to driver::run and then returns zero.
 */
#include "driver/run.h"

int main(int argc, char** argv) { driver::run(argc, argv); }
