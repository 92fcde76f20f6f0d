// The unate-recursive operations on multi-output covers: cofactors, the
// tautology test, the smallest cube containing the complement, and the
// complement itself.
#pragma once
#include "extmin/mcube.h"

namespace extmin {

// The cofactor of a cover by a cube p: every term that meets p, with p's
// literals and p's missing outputs lifted.  A new list.
Block* cofactor(const Block* f, const Word* pv, const Word* pc);

// The two cofactors of a cover by input variable x (output parts kept).
void split_var(const Block* f, int x, Block*& f1, Block*& f0);

// A point where a cover fails to be a tautology: the input values (every
// input not fixed by the search is 0) and an output that is not covered.
struct Witness {
    Word v[MAXW];
    int output;
};

// A bound on the work of the tautology test and of the complement's
// supercube, for the phases that only improve a correct cover: once their
// recursions have visited `work` more terms
// they answer on the safe side (a cover is not shown to be a tautology, a
// cube is not shown to be covered, the complement's supercube is the whole
// space).  A negative bound is none.
void unate_bound(long work);
bool unate_bound_spent();
// The terms their recursions have visited so far, bound or not.
long unate_work();

// Whether the cover covers every point of every output.  When it does not
// and wit is given, wit receives a point that it misses.
bool tautology(const Block* f, Witness* wit = nullptr);

// Whether cube p lies inside the cover (p's outputs only).
bool cube_covered(const Block* f, const Word* pv, const Word* pc);

// The smallest cube that holds every point the cover misses; false when it
// misses none.
bool complement_supercube(const Block* f, Word* rv, Word* rc);

// The complement of the input parts of a cover (its output parts are
// ignored); the result's cubes carry every output.  Null when the calls of
// the recursion and the cubes its leaves make together exceed `budget`, or
// a partial result holds more than what is left of it.
Block* complement_inputs(const Block* f, long budget);

// The OFF-set of ON u DC, one complement per output with terms of equal
// input parts merged over outputs; null when it grows beyond `budget` cubes.
Block* offset(const Block* on_dc, long budget);

// Terms with equal input parts merged into one term with the union of
// their outputs.  A new list.
Block* merge_equal_inputs(Block* l);

}  // namespace extmin
