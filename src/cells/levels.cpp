// The condition stack's entries and the current condition.
#include "cells/levels.h"

namespace cells {

CondEntry cond_stack[COND_MAX];
int cond_depth = 0;
logic::BF* current_cond = nullptr;
int cur_level = 0;

void level_link(Cell* c) {
    Cell* head = &cond_stack[cur_level - 1].assigned;
    c->next_assigned = head->next_assigned;
    if (head->next_assigned) head->next_assigned->prev_assigned = c;
    c->prev_assigned = head;
    head->next_assigned = c;
}

}  // namespace cells
