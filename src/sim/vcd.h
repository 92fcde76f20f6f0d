// The waveform recorder: the simulation written as a Value Change Dump
// (IEEE 1364).  Every input, node, flip-flop and output is a 1-bit wire under
// its printed name; every array and group of them is also one vector, its
// last element first; a wire clk pulses at every clockff.  Time goes in
// fixed steps: a values statement takes 10 units, a clockff 20 (clk is 1 in
// the first 10).  "x" is a don't-care value.  Nothing is recorded, and
// nothing costs, unless the command line asked for a file.
#pragma once
#include <cstdio>

namespace sim {

extern FILE* vcd_file;   // null when not recording

// What starts a simulation event.
enum class VcdCause { Values, Clock };

// Opens the file; false when it cannot be opened for writing.  A second
// call replaces the first file.
bool vcd_open(const char* name);
// A values statement or clockff begins, before it changes anything: its
// time slot starts where the previous one ends (the header and the state
// before the first event come first, at time 0).
void vcd_event(VcdCause cause);
// The network has settled: every value that changed is written at the
// time of the event (for clockff with the rising edge of clk).
void vcd_settled();
// Closes the file with the end of the last slot; the end of the run calls
// it before the variables are released.
void vcd_close();

}  // namespace sim
