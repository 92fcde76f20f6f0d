// The dependency network of outputs, nodes and flip-flops, and the simulation
// kernel that propagates input values through it.
#pragma once

namespace interp { struct Cell; }

namespace logic {

extern int net_valid;   // 1 while the dependents lists are up to date

// A simulated function changed: the dependents lists must be rebuilt when
// the cell is an output, flip-flop, node or clock (or a group with a clock).
void network_invalidate(const interp::Cell* cell);

}  // namespace logic
