// The Boolean condition stack, levels and assignment.
#pragma once
#include "interp/cell.h"

namespace interp {

constexpr int COND_MAX = 255;

struct CondEntry {
    logic::BF* cond;       // the entry's condition AND the one below
    logic::BF* else_cond;  // OFF-set of the entry's own condition
    Cell* assigned;        // head of the assignment list (a blank cell)
};

extern CondEntry cond_stack[COND_MAX];
extern int cond_depth;
extern logic::BF* current_cond;
extern int cur_level;

// Empties the stack (start of a run).
void cond_reset();
void cond_push(Cell* condition);
void cond_else();
void cond_pop();
void level_commit(int index);
// The Boolean break: leaves the construct whose entry is `level_index` where c holds.
void cond_break(logic::BF* c, int level_index);
// True exactly where the group, read as an unsigned number, equals n.
Cell* state_test(Cell* state_group, std::int32_t n);

}  // namespace interp
