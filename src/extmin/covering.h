// The unate covering problem: choose the fewest columns so that every row
// holds a chosen column.  Shared by the irredundant cover, the cover by all
// primes and the exact mode.
#pragma once
#include <memory>
#include "extmin/mcube.h"

namespace extmin {

struct CoverProblem {
    int ncols = 0;
    Vec<int> cells;      // the columns of all rows, row after row
    Vec<int> row_start;  // row r holds cells[row_start[r] .. row_start[r+1])
};

// Adds a row (its columns, in any order; duplicates allowed).
void cover_add_row(CoverProblem& p, const Vec<int>& cols);

// Drops rows equal to an earlier one or holding another row (they are met
// with it).
void cover_reduce_rows(CoverProblem& p);

struct CoverLimits {
    long improve = 0;     // steps of local improvement after the greedy cover
    long nodes = 0;       // nodes of the branch-and-bound search (0: none)
    long cells = 0;       // cells of the rows of all its nodes (0: no limit)
    long search_size = 0; // the search only for groups of at most this many cells (0: any)
    double seconds = 0;   // processor time of the search (0: no limit)
    unsigned seed = 0;    // varies the random choices of the improvement
    // Rounds of the Lagrangian bound of each group before its search (0:
    // the bound of rows pairwise without a common column only).
    int bound_rounds = 0;
    // The search prunes every node by a Lagrangian bound (warm-started from
    // its parent's weights) and fixes the columns whose reduced cost
    // shows they cannot be in, or must be in, a smaller choice.
    bool lagrange = false;
};

// The bound and search of a run: the exact mode climbs far for its bound
// and searches by it; the default mode's summary shows a bound when it is
// asked for, at a fixed small cost (a few dozen passes over the rows).
inline void cover_limits_for_bound(CoverLimits& lim, bool exact, bool verbose) {
    lim.bound_rounds = exact ? 2000 : verbose ? 40 : 0;
    lim.lagrange = exact;
}

struct CoverResult {
    Vec<int> cols;    // the chosen columns, increasing
    bool proven;      // no smaller choice exists
    long bound = 0;   // no choice meeting every row has fewer columns
};

// Reductions (essential columns, dominated rows and columns), then for
// each group of rows sharing no column with the others: two greedy covers
// (and `start`, a choice meeting every row, when given), local
// improvement, and (within the limits) a branch-and-bound search for a
// smaller choice.  Empty cols and proven false when some row has no
// column.  The bound holds for these rows; rows left out can only raise
// the least choice, so it holds for a problem with more rows too.
// `memo`, when given, keeps the reductions of the rows between calls: a
// later call on the same rows starts from them instead of reducing again
// (the result is the same).
struct CoverReduction;
struct CoverMemo {
    CoverMemo();
    ~CoverMemo();
    CoverMemo(const CoverMemo&) = delete;
    CoverMemo& operator=(const CoverMemo&) = delete;
    std::unique_ptr<CoverReduction> kept;
};
CoverResult cover_solve(const CoverProblem& p, const CoverLimits& lim, const Vec<int>* start = nullptr,
                        CoverMemo* memo = nullptr);

}  // namespace extmin
