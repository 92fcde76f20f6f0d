// The waveform recorder: every simulation step written as a Value Change
// Dump (IEEE 1364), one wire per input, node, flip-flop and output under its
// printed name, one time unit per step, "x" for a don't-care value.  Nothing
// is recorded, and nothing costs, unless the command line asked for a file.
#pragma once
#include <cstdio>

namespace sim {

extern FILE* vcd_file;   // null when not recording

// Opens the file; false when it cannot be opened for writing.  A second
// call replaces the first file.
bool vcd_open(const char* name);
// Writes every value that changed since the last record under the current
// step (the header and every value first, on the first call of a run).
void vcd_record();
// Records what is left and closes the file; the end of the run calls it
// before the variables are released.
void vcd_close();

}  // namespace sim
