// --blif, --verilog and --testbench: the design written as a BLIF model, a
// Verilog module and a Verilog test bench that replays the run's
// simulation, at the end of a run without errors.
#pragma once

namespace netlist {

enum class Format { Blif, Verilog, Testbench };

// The command line asks for a file; a later request for the same format
// replaces the name.  An empty name, or one of a file that the run reads,
// is reported and ends the run.
void request(Format format, const char* name);
// After the whole command line: the names must differ from each other and
// from every file the run writes otherwise (the output files, -L, -T,
// --vcd).  Prints what is wrong and ends the run when they do not.
void check_requests();
// After the second pass: builds the design view and writes every requested
// file through a temporary file renamed into place.  A design that cannot
// be written (a loop through nodes; for a test bench, a simulation that a
// netlist cannot replay) is reported as an error and nothing is written.
void write_requested();

}  // namespace netlist
