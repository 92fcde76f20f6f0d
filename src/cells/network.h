// Whether the dependency network of outputs, nodes and flip-flops is up to
// date.  Every change to a simulated function marks it stale; the simulator
// rebuilds the network before it next propagates values.
#pragma once
#include "cells/cell.h"

namespace cells {

extern int net_valid;   // 1 while the dependents lists are up to date

// A simulated function changed: the dependents lists must be rebuilt when
// the cell is an output, flip-flop, node or clock (or a group with a clock).
void network_invalidate(const Cell* cell);

}  // namespace cells
