// The unate covering problem: choose the fewest columns so that every row
// holds a chosen column.  Shared by the irredundant cover and the exact
// mode.
#pragma once
#include "extmin/mcube.h"

namespace extmin {

struct CoverProblem {
    int ncols = 0;
    Vec<int> cells;      // the columns of all rows, row after row
    Vec<int> row_start;  // row r holds cells[row_start[r] .. row_start[r+1])
};

// Adds a row (its columns, in any order; duplicates allowed).
void cover_add_row(CoverProblem& p, const Vec<int>& cols);

struct CoverResult {
    Vec<int> cols;    // the chosen columns, increasing
    bool proven;      // the search finished: no smaller choice exists
};

// Reductions (essential columns, dominated rows and columns), then a
// branch-and-bound search bounded by `node_limit` nodes (0: greedy only)
// and, when `seconds` > 0, by that much processor time.
CoverResult cover_solve(const CoverProblem& p, long node_limit, double seconds = 0);

}  // namespace extmin
