// The Boolean condition levels as the cells see them.  Every open Boolean
// condition (.if, .switch label, Boolean if) is an entry of the condition
// stack; a Boolean cell assigned under a condition is linked into the
// assignment list of its level, and its restricted pair is its value inside
// that level's condition.  The statements push and pop the entries.
#pragma once
#include "cells/cell.h"

namespace cells {

constexpr int COND_MAX = 255;

struct CondEntry {
    logic::BF* cond;       // the entry's condition AND the one below
    logic::BF* else_cond;  // OFF-set of the entry's own condition
    Cell assigned;         // head of the assignment list: a blank cell whose
                           // next_assigned is the first cell linked
};

extern CondEntry cond_stack[COND_MAX];
extern int cond_depth;
extern logic::BF* current_cond;   // the condition of the top entry, or bf_one
extern int cur_level;

// Links a cell into the assignment list of the current level.
void level_link(Cell* cell);

}  // namespace cells
