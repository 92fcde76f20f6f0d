// Sums of products for a device: minimization in either polarity (through
// the project's minimizer, in a cube space of the fitter's signals), the
// substitution of one signal's function into another, and evaluation.
#pragma once
#include <cstdint>
#include <vector>

#include "gal/fit_input.h"

namespace gal {

using Cover = std::vector<Cube>;

// Is the point (bit k = value of signal k) in the cover?
bool cover_holds(const Cover& c, std::uint64_t point);

// The heuristic cover of the function (complement = false) or of its
// complement (true), using the don't-care points freely.
Cover minimize_heuristic(const Function& f, bool complement);
// The same with the exact minimizer (fewest product terms).
Cover minimize_exact(const Function& f, bool complement);

// The complement of a cover.
Cover complement_of(const Cover& c);
// The points in neither the ON cover nor the OFF cover.
Cover neither_of(const Cover& on, const Cover& off);

// f with signal var replaced by the function g (its ON cubes), in both the
// ON and the don't-care cubes.
Function substitute(const Function& f, int var, const Cover& g);

}  // namespace gal
