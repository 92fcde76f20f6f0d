// The hand-off to an external minimizer: the functions go out as the PLA
// zarbdat.bi, a program named extmin runs, and its answer zarbdat.bo is read
// back into the variables.
#pragma once
#include "builtins/builtin.h"

namespace builtins {

// The exchange is held under an exclusive lock on zarbdat.lck beside the two
// files, so that runs in one directory take turns: a run waits for the lock
// at most this long (milliseconds), then gives up with a message.
extern int extmin_lock_wait_ms;

cells::Cell* builtin_extmin(ArgFrame& frame);

}  // namespace builtins
