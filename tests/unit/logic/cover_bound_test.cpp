#include <gtest/gtest.h>

#include <random>

#include "logic/cover_bound.h"

namespace {

// The least cost of a cover, by trying every set of columns.
double brute_force_cover(const logic::CoverMatrix& m) {
    const int nc = m.columns();
    double best = 1e300;
    for (unsigned set = 0; set < (1u << nc); ++set) {
        bool all = true;
        for (int r = 0; r < m.rows() && all; ++r) {
            bool hit = false;
            for (int k = m.start[r]; k < m.start[r + 1]; ++k) hit |= (set >> m.cols[k]) & 1u;
            all = hit;
        }
        if (!all) continue;
        double c = 0;
        for (int j = 0; j < nc; ++j)
            if ((set >> j) & 1u) c += m.cost[j];
        best = std::min(best, c);
    }
    return best;
}

logic::CoverMatrix odd_cycle(int n) {
    logic::CoverMatrix m;
    m.cost.assign(n, 1.0);
    for (int r = 0; r < n; ++r) {
        const int c[2] = {r, (r + 1) % n};
        m.add_row(c, c + 2);
    }
    return m;
}

}  // namespace

TEST(CoverBound, NeverAboveTheLeastCoverOfRandomMatrices) {
    std::mt19937 rng(7);
    int reached = 0;
    for (int trial = 0; trial < 400; ++trial) {
        logic::CoverMatrix m;
        const int nc = 3 + static_cast<int>(rng() % 10);
        const bool unit = trial % 2 == 0;
        for (int c = 0; c < nc; ++c) m.cost.push_back(unit ? 1.0 : 1.0 + static_cast<double>(rng() % 5));
        const int nr = 1 + static_cast<int>(rng() % 14);
        for (int r = 0; r < nr; ++r) {
            std::vector<int> row;
            for (int c = 0; c < nc; ++c)
                if (rng() % 3 == 0) row.push_back(c);
            if (row.empty()) row.push_back(static_cast<int>(rng() % nc));
            m.add_row(row.begin(), row.end());
        }
        const double least = brute_force_cover(m);
        const logic::CoverBound b = logic::lagrangian_bound(m, 200, trial % 3 == 0 ? least : 0);
        const long bound = logic::integer_bound(b.value);
        ASSERT_LE(bound, static_cast<long>(least + 0.5)) << "trial " << trial;
        reached += bound == static_cast<long>(least + 0.5);
    }
    // The climb is worth its time only when it is mostly tight on small problems.
    EXPECT_GT(reached, 300);
}

TEST(CoverBound, ClimbsAboveAnIndependentSetOnAnOddCycle) {
    // Seven rows on a cycle of seven columns: at most three rows are
    // pairwise apart, the relaxation gives 3.5 and every cover needs 4.
    const logic::CoverMatrix m = odd_cycle(7);
    EXPECT_EQ(logic::integer_bound(logic::lagrangian_bound(m, 0).value), 3);
    EXPECT_EQ(logic::integer_bound(logic::lagrangian_bound(m, 300).value), 4);
    EXPECT_EQ(brute_force_cover(m), 4.0);
}

TEST(CoverBound, EdgeCases) {
    logic::CoverMatrix none;
    EXPECT_EQ(logic::lagrangian_bound(none, 10).value, 0.0);
    logic::CoverMatrix bare;  // a row that no column covers
    bare.cost = {1.0};
    std::vector<int> empty;
    bare.add_row(empty.begin(), empty.end());
    EXPECT_TRUE(std::isinf(logic::lagrangian_bound(bare, 10).value));
    // Stops once the bound asked for is reached, and can restart from its weights.
    const logic::CoverMatrix m = odd_cycle(9);
    const logic::CoverBound early = logic::lagrangian_bound(m, 1000, 0, 4);
    EXPECT_GE(logic::integer_bound(early.value), 4);
    const logic::CoverBound again = logic::lagrangian_bound(m, 300, 5, 0, &early.weights);
    EXPECT_EQ(logic::integer_bound(again.value), 5);
    EXPECT_EQ(logic::integer_bound(4.0000001), 4);
    EXPECT_EQ(logic::integer_bound(3.9999999), 4);
    EXPECT_EQ(logic::integer_bound(3.2), 4);
}
