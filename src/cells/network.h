// Whether the dependency network of outputs, nodes and flip-flops is up to
// date.  Every change to a simulated function marks it stale; the simulator
// rebuilds the network before it next propagates values.
#pragma once
#include "cells/cell.h"

namespace cells {

extern int net_valid;   // 1 while the dependents lists are up to date
// Set when the simulation records its first step; from then on a changed
// function is marked DF_ASSIGNED_LATE as well as DF_ASSIGNED.
extern bool sim_begun;

// A simulated function changed: the dependents lists must be rebuilt when
// the cell is an output, flip-flop, node or clock (or a group with a clock).
// The function cells it reaches (the cell, a group's elements, a node's or
// flip-flop's function cell) are marked DF_ASSIGNED.
void network_invalidate(Cell* cell);

}  // namespace cells
