// The table of option words and what each one does.
#include "driver/option_words.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "base/diag.h"
#include "base/files.h"
#include "base/lint.h"
#include "base/outputs.h"
#include "driver/run.h"
#include "gal/device.h"
#include "netlist/netlist.h"
#include "base/run.h"
#include "sim/vcd.h"

#ifndef ZARB_VERSION
#define ZARB_VERSION "unknown"
#endif

namespace driver {

namespace {

void word_vcd(const char* name) {
    if (!sim::vcd_open(name)) cannot_open(base::error_stream, name);
}

void word_device(const char* name) {
    gal::Device dev;
    if (*name == '\0')
        command_line_error(base::error_stream,
                           "--device needs a device name: GAL16V8, GAL20V8, GAL22V10, ATF16V8, "
                           "ATF20V8 or ATF22V10");
    if (!gal::find_device(name, dev)) {
        std::string text = std::string("unknown device '") + name +
                           "' for --device: give GAL16V8, GAL20V8, GAL22V10, ATF16V8, ATF20V8 or "
                           "ATF22V10 (a suffix such as GAL16V8D or ATF22V10C may follow)";
        command_line_error(base::error_stream, text.c_str());
    }
    device_name = name;
}

// The fuse map is written whole at the end of the run: its name is only
// reserved here, so that it is refused when it is a file the run reads or
// another output.
void word_jedec(const char* name) {
    if (!base::reserve_output(name)) cannot_open(base::error_stream, name);
    jedec_name = name;
}

// The netlists are written whole at the end of the run; their names are
// checked once the whole command line is read (netlist::check_requests).
void word_blif(const char* name) { netlist::request(netlist::Format::Blif, name); }
void word_verilog(const char* name) { netlist::request(netlist::Format::Verilog, name); }
void word_testbench(const char* name) { netlist::request(netlist::Format::Testbench, name); }

void word_lint(const char*) { base::lint_checks = true; }

void word_diagnostics(const char* format) {
    if (strcasecmp(format, "gnu") == 0) {
        base::diag_format = base::DiagFormat::Gnu;
    } else if (strcasecmp(format, "zarb") == 0) {
        base::diag_format = base::DiagFormat::Zarb;
    } else {
        std::string text = std::string("unknown diagnostics format '") + format +
                           "': write --diagnostics=gnu or --diagnostics=zarb";
        command_line_error(base::error_stream, text.c_str());
    }
}

void word_help(const char*) { print_long_help(); }

void word_version(const char*) { base::out_text(stdout, "zarb " ZARB_VERSION "\n"); }

}  // namespace

const OptionWord option_words[] = {
    {"vcd", "FILE", "record the simulation as a value change dump in FILE", word_vcd,
     OptionWord::InOrder},
    {"device", "NAME", "fit the design to a GAL (GAL16V8, GAL20V8, GAL22V10, ATF...)",
     word_device, OptionWord::InOrder},
    {"jedec", "FILE", "write the fuse map of --device's fit to FILE", word_jedec,
     OptionWord::InOrder},
    {"blif", "FILE", "write the design as a BLIF model to FILE", word_blif, OptionWord::InOrder},
    {"verilog", "FILE", "write the design as a Verilog module to FILE", word_verilog,
     OptionWord::InOrder},
    {"testbench", "FILE", "write a Verilog test bench that replays the simulation to FILE",
     word_testbench, OptionWord::InOrder},
    {"diagnostics", "gnu|zarb", "messages as FILE:LINE:COL: error: TEXT (gnu) or as usual (zarb)",
     word_diagnostics, OptionWord::Early},
    {"lint", nullptr, "warn about mistakes that give wrong logic without a message", word_lint,
     OptionWord::Early},
    {"help", nullptr, "print this list and stop", word_help, OptionWord::EndsRun},
    {"version", nullptr, "print the name and version of zarb and stop", word_version,
     OptionWord::EndsRun},
};
const int option_word_count = sizeof option_words / sizeof option_words[0];

}  // namespace driver
