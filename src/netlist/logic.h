// What the netlists need to know of the design's logic: the order in which
// nodes can be computed (none may read itself through other nodes), and
// the values at the start of a simulation.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"

namespace netlist {

// The value of a function at a point as the netlists write it: the ON
// cover (don't-care points read as 0), or the complement of the cover in
// negative polarity.
bool function_value(const design::Function& f, const std::vector<std::uint32_t>& point);

// The nodes (indices into Design::variables) in an order in which each
// reads only nodes before it.  When some nodes read each other in a loop,
// false, with `loop` holding the printed names of the nodes on one loop in
// the order they read each other (each
// reads the next, the last reads the first).
bool node_order(const design::Design& d, std::vector<int>& order, std::vector<std::string>& loop);

// The point at which zarb's simulation starts: every input and flip-flop 0,
// every node at its function's value (computed in `order`).
std::vector<std::uint32_t> start_point(const design::Design& d, const std::vector<int>& order);

}  // namespace netlist
