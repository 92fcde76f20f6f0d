// The equation writer: printed names, sums of products as equations, and
// the print, printvarname and writestd built-ins.
#pragma once
#include <string_view>

#include "builtins/builtin.h"
#include "logic/bf.h"
#include "symbols/print_name.h"

namespace builtins {

using symbols::PRINT_NAME_MAX;
constexpr int STREAM_COUNT = 9;
constexpr int EQUATION_STREAM = 1;   // cur_output

// Counts text written to a stream into its column and line counters.
void count_text(int stream, std::string_view text, int extra = 0);
// Writes text to a stream and counts it; a failed write ends the run.
void write_text(int stream, std::string_view text);
// Breaks the line when a piece of `width` would reach chars_per_eqn_line.
void wrap_check(int stream, int width);
// Ends a started line of the equation stream.
void fresh_line();

// Printed names live with the symbols (the simulator names variables too).
using symbols::var_print_name;

// A sum of products as the right-hand side of an equation.
void write_sop(logic::BF* f, int stream);
// The work of print for one value.
void print_value(cells::Cell* value);

cells::Cell* builtin_print(ArgFrame& frame);
cells::Cell* builtin_printvarname(ArgFrame& frame);
cells::Cell* builtin_writestd(ArgFrame& frame);

}  // namespace builtins
