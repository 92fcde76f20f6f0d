// The dependency network: for every input, node and flip-flop, the function
// cells (outputs, node functions, flip-flop D inputs) that read it.
#pragma once
#include "cells/network.h"

namespace sim {

// Rebuilds the dependents list (`net_list`) of every variable and marks the
// network valid.  Nothing while checking.
void analyze_network();

}  // namespace sim
