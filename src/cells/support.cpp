// The variables that a value depends on.
#include "cells/support.h"

#include "logic/support.h"

namespace cells {

// Walks groups down to their Boolean cells and ignores other types. The call may change a VT_LOGIC
// cell, since logic_need_pair builds its restricted pair before the lists are read.
void value_support(Cell* v, logic::Word* support) {
    if (is_group(v)) {
        for (ListNode* n = v->elems; n && n->cell; n = n->next) value_support(n->cell, support);
        return;
    }
    if (v->type == VT_SIGNAL) {
        logic::list_support(v->on->list, support);
        return;
    }
    if (v->type != VT_LOGIC) return;
    logic_need_pair(v);
    logic::list_support(v->pair_on->list, support);
    if (v->vflags & VF_PAIR_DC) logic::list_support(v->pair_off->list, support);
}

}  // namespace cells
