// The dependency network.
#include "logic/network.h"

#include "interp/cell.h"

namespace logic {

// Clears net_valid when a changed cell bears on the dependency network, judged by its own flags
// or, for a group, by the clock flags of its elements.
int net_valid = 0;

void network_invalidate(const interp::Cell* c) {
    using namespace interp;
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

}  // namespace logic
