// A lower bound on the number of terms of any cover: points of ON of which
// no two lie in one implicant need a term each.
#pragma once
#include "extmin/mcube.h"

namespace extmin {

// The size of a set of ON points (of ON u DC given as on and dc) of which
// no two share an implicant (in single-output mode no two share a term of
// one output).  The points are taken from the terms of `cover` (a point
// that only that term covers) and of `on`; at most `checks` pairs are
// compared.  Never above the number of terms of a smallest cover.
long cover_lower_bound(const Block* on, const Block* dc, const Block* cover, bool single, long checks);

}  // namespace extmin
