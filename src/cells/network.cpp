// Marking the dependency network stale.
#include "cells/network.h"

#include "cells/cell.h"

namespace cells {

// Starts at 0, so the network counts as stale at first; network_invalidate only clears the flag,
// scanning a group until its first clock element.
int net_valid = 0;

void network_invalidate(const Cell* c) {
    if (c->dflags & (DF_OUTPUT | DF_FLIPFLOP | DF_NODE | DF_CLOCK)) {
        net_valid = 0;
        return;
    }
    if (c->type == VT_GROUP)
        for (const ListNode* n = c->elems; n && n->cell; n = n->next)
            if (n->cell->dflags & DF_CLOCK) {
                net_valid = 0;
                return;
            }
}

}  // namespace cells
