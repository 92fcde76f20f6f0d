// Every prime of a multi-output function, found from its OFF-set.
#pragma once
#include "extmin/mcube.h"

namespace extmin {

// The primes of the function whose OFF-set (per output) is r: a new list,
// or null when there are more than `limit` of them or the search takes
// more than `work_limit` steps.  `used`, when given, receives the steps
// taken.
Block* primes_from_offset(const Block* r, long limit, long work_limit, long* used = nullptr);

}  // namespace extmin
