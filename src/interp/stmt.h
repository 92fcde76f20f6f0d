// The statement interpreter.
#pragma once
#include "source/store.h"

namespace interp {

extern source::SrcPos stmt_pos;   // first token of the statement in hand

// Checks (pass 1) or executes (pass 2) one statement at the current token.
void stmt_execute();

}  // namespace interp
