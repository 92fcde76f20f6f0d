// The smallest cover of ON by a given set of primes.
#pragma once
#include "extmin/covering.h"
#include "extmin/mcube.h"

namespace extmin {

// A cover of ON (within ON u DC) by the primes given, as small as the
// covering search finds within `lim`; `start`, a cover of ON by some of
// the primes, is a first choice (null: none).  proven: no smaller cover by
// these primes exists.  `bound`, when given, receives a number of terms
// that no cover by these primes goes below (when they are all the primes
// of ON u DC, no cover at all).  A new list.
Block* cover_by_primes(const Block* on, const Block* dc, Block* primes, const Block* start, const CoverLimits& lim,
                       bool& proven, long* bound = nullptr);

}  // namespace extmin
