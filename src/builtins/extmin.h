// The hand-off to an external minimizer: the functions go out as the PLA
// zarbdat.bi, a program named extmin runs, and its answer zarbdat.bo is read
// back into the variables.
#pragma once
#include "builtins/builtin.h"

namespace builtins {

cells::Cell* builtin_extmin(ArgFrame& frame);

}  // namespace builtins
