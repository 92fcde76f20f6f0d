// Equivalence of two PLAs on the points where both care.
#pragma once
#include <string>
#include "extmin/pla.h"

namespace extmin {

// True when a and b (of the same shape) agree wherever both are specified.
// Otherwise `diff` describes the first point found where one gives 1 and
// the other 0.
bool pla_equivalent(const Pla& a, const Pla& b, std::string& diff);

}  // namespace extmin
