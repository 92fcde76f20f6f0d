// File, string and run-control built-ins: numbered output streams and data
// files opened from a program, stream positions, strings, variable and
// source names as strings, and the end of a run.
#pragma once
#include "builtins/builtin.h"

namespace builtins {

cells::Cell* builtin_open_outfile(ArgFrame& frame);
cells::Cell* builtin_open_inpfile(ArgFrame& frame);
cells::Cell* builtin_fileinfo(ArgFrame& frame);
// strlen and strcmp give their value while checking too.
cells::Cell* builtin_strlen(ArgFrame& frame);
cells::Cell* builtin_strcmp(ArgFrame& frame);
cells::Cell* builtin_strcat(ArgFrame& frame);
cells::Cell* builtin_getvarname(ArgFrame& frame);
cells::Cell* builtin_length(ArgFrame& frame);
cells::Cell* builtin_get_source_name(ArgFrame& frame);
[[noreturn]] cells::Cell* builtin_exit(ArgFrame& frame);

}  // namespace builtins
