// The covering search with a memo of its reductions: a search that starts
// from the kept reductions gives what a fresh search gives, and the memo
// is never taken for rows it was not made from.
#include <gtest/gtest.h>
#include <random>
#include "extmin/covering.h"

namespace {

// Every row of p holds a column of cols.
bool meets_every_row(const extmin::CoverProblem& p, const extmin::Vec<int>& cols) {
    for (std::size_t r = 0; r + 1 < p.row_start.size(); ++r) {
        bool met = false;
        for (int k = p.row_start[r]; k < p.row_start[r + 1]; ++k)
            for (int c : cols) met = met || p.cells[static_cast<std::size_t>(k)] == c;
        if (!met) return false;
    }
    return true;
}

void expect_same(const extmin::CoverResult& a, const extmin::CoverResult& b, const char* what, int trial) {
    EXPECT_EQ(a.cols, b.cols) << what << ", trial " << trial;
    EXPECT_EQ(a.proven, b.proven) << what << ", trial " << trial;
    EXPECT_EQ(a.bound, b.bound) << what << ", trial " << trial;
}

// Rows arrive one by one, as the cover by all primes adds the points a
// choice missed; one memo serves every search, twice on each problem.
TEST(ExtminCovering, MemoGivesTheFreshResultAsRowsGrow) {
    std::mt19937 rng(2027);
    for (int trial = 0; trial < 40; ++trial) {
        const int ncols = 8 + trial % 13;
        extmin::CoverProblem p;
        p.ncols = ncols;
        extmin::CoverMemo memo;
        extmin::CoverLimits lim;
        lim.improve = trial % 2 ? 50 : 0;
        lim.nodes = trial % 3 ? 1000 : 0;
        for (int r = 0; r < 30; ++r) {
            const int len = 1 + static_cast<int>(rng() % 4);
            extmin::Vec<int> row;
            for (int k = 0; k < len; ++k) row.push_back(static_cast<int>(rng() % static_cast<unsigned>(ncols)));
            extmin::cover_add_row(p, row);
            const extmin::CoverResult fresh = extmin::cover_solve(p, lim);
            ASSERT_TRUE(meets_every_row(p, fresh.cols)) << "trial " << trial;
            const extmin::CoverResult first = extmin::cover_solve(p, lim, nullptr, &memo);
            expect_same(fresh, first, "a new row", trial);
            const extmin::CoverResult again = extmin::cover_solve(p, lim, nullptr, &memo);
            expect_same(fresh, again, "the same rows again", trial);
        }
    }
}

// Two problems with rows of the same lengths in the same places but other
// columns: the second is not solved from the first one's reductions.
TEST(ExtminCovering, MemoIsNotTakenForOtherRowsOfTheSameShape) {
    extmin::CoverProblem a, b;
    a.ncols = b.ncols = 4;
    extmin::cover_add_row(a, {0});
    extmin::cover_add_row(a, {1, 2});
    extmin::cover_add_row(b, {3});
    extmin::cover_add_row(b, {1, 2});
    extmin::CoverMemo memo;
    const extmin::CoverLimits lim;
    const extmin::CoverResult ra = extmin::cover_solve(a, lim, nullptr, &memo);
    const extmin::CoverResult rb = extmin::cover_solve(b, lim, nullptr, &memo);
    EXPECT_TRUE(meets_every_row(a, ra.cols));
    EXPECT_TRUE(meets_every_row(b, rb.cols));
    expect_same(extmin::cover_solve(b, lim), rb, "other columns", 0);
}

}  // namespace
