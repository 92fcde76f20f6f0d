// A lower bound on the terms of any cover, quick to find when the OFF-set
// is known: the essential primes, and one term more for each of a set of
// ON points outside them of which no two lie in one implicant.
#pragma once
#include "extmin/mcube.h"

namespace extmin {

// f: a prime and irredundant cover of ON within ON u DC (d); e: those of its
// terms that are essential primes; r: the OFF-set (per output).  The points
// are taken from every other term of f, where no other term and no
// don't-care covers it; at most `checks` pairs of them are compared.  Never
// above the number of terms of a smallest cover.  The search ends early
// (with the essentials alone, or what it has) once it is clear that the
// bound stays below `target`.
long quick_lower_bound(const Block* f, const Block* e, const Block* d, const Block* r, long checks, long target);

}  // namespace extmin
