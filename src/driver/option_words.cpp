// The table of option words and what each one does.
#include "driver/option_words.h"

#include <cstdio>

#include "base/files.h"
#include "base/run.h"
#include "sim/vcd.h"

#ifndef ZARB_VERSION
#define ZARB_VERSION "unknown"
#endif

namespace driver {

namespace {

void word_vcd(const char* name) {
    if (!sim::vcd_open(name)) {
        base::out_format(base::error_stream, "error trying to open file %s\n", name);
        base::exit_run(2);
    }
}

void word_help(const char*) { print_long_help(); }

void word_version(const char*) { base::out_text(stdout, "zarb " ZARB_VERSION "\n"); }

}  // namespace

const OptionWord option_words[] = {
    {"vcd", "FILE", "record the simulation as a value change dump in FILE", word_vcd, false},
    {"help", nullptr, "print this list and stop", word_help, true},
    {"version", nullptr, "print the name and version of zarb and stop", word_version, true},
};
const int option_word_count = sizeof option_words / sizeof option_words[0];

}  // namespace driver
