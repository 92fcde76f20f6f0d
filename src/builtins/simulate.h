// The simulation built-ins: eval, clockff and printsim.
#pragma once
#include "builtins/builtin.h"

namespace builtins {

cells::Cell* builtin_eval(ArgFrame& frame);
cells::Cell* builtin_clockff(ArgFrame& frame);
cells::Cell* builtin_printsim(ArgFrame& frame);

}  // namespace builtins
