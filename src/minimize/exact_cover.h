// The exact minimizer as a caller sees it: a cover of F with as few product
// terms as possible and, among those, as few literals as possible, and the
// indicators that say whether that was proven. It works on the cube engine
// alone (logic/ and base/), in the current cube space.
#pragma once
#include "logic/bf.h"

namespace minimize {

// Per-minimization indicators: the caller sets both to 1 before a call;
// exact_cover clears min_terms when it had to guess (the greedy step) and
// min_literals when a cheaper implicant gave way beyond literal_depth.
extern int min_terms;
extern int min_literals;
// The bounds of the search: max_depth = level - 1 nested branchings are
// allowed (none at level 2); literal costs count while the branching is
// not deeper than literal_depth = level - 2.
extern int max_depth;
extern int literal_depth;

// Narrowed spaces up to this many words per cube half (128 variables).
constexpr int EXACT_WORDS = 4;

// A cover of F using the don't-care set DC (null when none), level 2..62,
// with max_depth and literal_depth set for that level. Returns a new
// function (flags 0) or F itself with a reference: when F needs no work,
// and in a space of more than EXACT_WORDS words, which the minimizer's
// records do not hold (F then comes back unchanged and neither indicator
// is kept).
logic::BF* exact_cover(logic::BF* f, logic::BF* dc, int level);

}  // namespace minimize
