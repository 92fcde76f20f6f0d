// The run driver: the command line, loading and the two passes.
#pragma once
#include <string>

namespace driver {

// --device and --jedec: the GAL to fit the design to and the file for its
// fuse map (empty when not given).
extern std::string device_name;
extern std::string jedec_name;

// Start-up values of the run state.
void start_up();
// Reads the whole command line, opening every file it names; ends the run on
// the banner, the help text and every command-line error.
void read_command_line(int argc, char** argv);

// The run up to the end of the second pass: command line, loading, both
// passes.  The run ends inside only on errors.
void run_passes(int argc, char** argv);

// The whole run: command line, loading, both passes, end of run.
[[noreturn]] void run(int argc, char** argv);

}  // namespace driver
