// Marking the dependency network stale.
#include "cells/network.h"

#include "base/run.h"
#include "cells/cell.h"

namespace cells {

// Notes that a simulated function changed, so that the network counts as stale, and in the second
// pass also flags the function cells that were assigned.
int net_valid = 0;
bool sim_begun = false;

namespace {

void mark_assigned(Cell* c) {
    if (is_group(c)) {
        for (ListNode* n = c->elems; n && n->cell; n = n->next) mark_assigned(n->cell);
        return;
    }
    // A node or flip-flop signal keeps its function in part, so the flags go there.
    if (c->type == VT_SIGNAL && (c->dflags & (DF_NODE | DF_FLIPFLOP)) && c->part) c = c->part;
    if (c->type != VT_LOGIC || !(c->dflags & (DF_OUTPUT | DF_FLIPFLOP | DF_NODE))) return;
    c->dflags |= sim_begun ? DF_ASSIGNED | DF_ASSIGNED_LATE : DF_ASSIGNED;
}

}  // namespace

void network_invalidate(Cell* c) {
    if (base::pass_no == 2) mark_assigned(c);
    if (c->dflags & (DF_OUTPUT | DF_FLIPFLOP | DF_NODE | DF_CLOCK)) {
        net_valid = 0;
        return;
    }
    // Only direct elements are searched for a clock.
    if (c->type == VT_GROUP)
        for (const ListNode* n = c->elems; n && n->cell; n = n->next)
            if (n->cell->dflags & DF_CLOCK) {
                net_valid = 0;
                return;
            }
}

}  // namespace cells
