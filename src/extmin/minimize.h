// Two-level minimization of a multi-output function with shared terms.
#pragma once
#include "extmin/mcube.h"

namespace extmin {

struct Options {
    bool exact = false;    // prime generation and covering
    bool single = false;   // every output on its own: no term feeds two outputs
    bool verbose = false;  // progress and statistics on standard error
    // The ways a large function goes, for the tests to take with small ones:
    // no listing of every prime (the loop of reduce, expand and
    // irredundant), and no OFF-set either (expansion by containment).
    bool loop_only = false;
    bool without_offset = false;
};

struct Stats {
    bool offset_built = false;  // false: expansion checked against ON u DC
    long offset_cubes = 0;
    long primes = 0;            // exact mode
    bool proven = false;        // exact mode: the result is a proven minimum
    long lower_bound = -1;      // exact mode: no cover has fewer terms
};

// The problem: ON covers (F), don't-care covers (D) and, when the input
// gave it, the OFF-set (R, else null).  The lists are not consumed.
// Returns a new list: a cover of F within F u D, prime and irredundant.
Block* minimize(const Block* f, const Block* d, const Block* r, const Options& opt, Stats& st);

// The phases, for the tests and for the exact mode.
// Terms equal to one of `known` (when given) are taken as prime already.
Block* expand(const Block* f, const Block* r, const Block* d, bool raise_outputs, const Block* known = nullptr);
Block* irredundant(const Block* f, const Block* d);
// order: 0 largest weight first, 1 smallest first, 2.. fixed shuffles.
Block* reduce(const Block* f, const Block* d, int order);
Block* essentials(const Block* f, const Block* d);

// The covering rows that say which candidates may cover the regions
// (the points of `fixed` need no cover): a set of candidates meets every
// row exactly when it covers every region.
struct CoverProblem;
void covering_rows(const Vec<Cube>& regions, const Vec<Cube>& cands, const Block* fixed, CoverProblem& prob);

// Each term split into one term per output.
Block* split_outputs(const Block* f);

// The exact mode: every prime of ON u DC (found from the cover `gen` of
// ON u DC together with d; multi-output primes, or per output when
// `single`) and the smallest cover of the ON terms f by them that a search
// of `nodes` nodes (and `seconds` of processor time when > 0) finds
// (st.proven: no smaller one exists).  Null when the prime search needs
// more than `work` cube comparisons.
struct CoverLimits;
Block* minimize_exact(const Block* f, const Block* gen, const Block* d, bool single, long work,
                      const CoverLimits& lim, Stats& st);

}  // namespace extmin
