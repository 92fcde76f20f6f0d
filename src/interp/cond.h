// The operations on the Boolean condition stack (its entries are in
// cells/levels.h): push, else, pop, the Boolean break and the level commit.
#pragma once
#include "cells/cell.h"
#include "cells/levels.h"

namespace interp {

// Empties the stack (start of a run).
void cond_reset();
void cond_push(cells::Cell* condition);
void cond_else();
void cond_pop();
void level_commit(int index);
// The Boolean break: leaves the construct whose entry is `level_index` where c holds.
void cond_break(logic::BF* c, int level_index);
// True exactly where the group, read as an unsigned number, equals n.
cells::Cell* state_test(cells::Cell* state_group, std::int32_t n);

}  // namespace interp
