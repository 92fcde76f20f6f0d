// The lower bounds and the proofs of minimality, judged by brute force on
// small random functions with don't-cares: a bound is never above the
// fewest terms of any cover, and a result called a minimum has exactly
// that many terms.
#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <string>
#include "brute.h"
#include "extmin/bound.h"
#include "extmin/covering.h"
#include "extmin/problem.h"
#include "truth.h"

namespace {

struct Shape {
    int ni, no;
    const char* type;
    double p_one, p_dc;
};

// Inputs 3 to 6, outputs 1 to 3, every type, with and without don't-cares.
const Shape kShapes[] = {
    {3, 1, "f", 0.5, 0.0},   {3, 3, "fd", 0.4, 0.3},  {4, 2, "fd", 0.4, 0.2}, {4, 3, "fr", 0.3, 0.3},
    {5, 1, "f", 0.5, 0.0},   {5, 2, "fr", 0.3, 0.3}, {5, 3, "fd", 0.35, 0.15}, {6, 1, "fd", 0.4, 0.2},
    {6, 2, "fr", 0.25, 0.35}, {6, 3, "fd", 0.2, 0.3},
};

struct Sample {
    std::string text;
    int least;
};

Sample sample(const Shape& c, unsigned seed, bool single) {
    std::mt19937 rng(seed * 977u + static_cast<unsigned>(c.ni * 10 + c.no));
    Sample s;
    s.text = et::random_pla(rng, c.ni, c.no, c.type, c.p_one, c.p_dc);
    s.least = et::BruteCover(et::truth_of(s.text, c.ni, c.no), single).minimum();
    return s;
}

struct Outcome {
    long terms;
    extmin::Stats st;
};

Outcome minimize(const std::string& text, const extmin::Options& opt) {
    extmin::Pla p;
    std::string err;
    Outcome o{};
    EXPECT_TRUE(extmin::pla_parse(text, "random.pla", p, err)) << err;
    extmin::Solution s;
    EXPECT_TRUE(extmin::minimize_pla(p, opt, o.st, s, err)) << err;
    o.terms = logic::list_count(s.f);
    extmin::solution_free(s);
    extmin::pla_free(p);
    return o;
}

// The three ways of the exact mode: every prime listed from the OFF-set;
// the loop of reduce, expand and irredundant alone (as when the primes are
// too many to list); and, without an OFF-set, the loop and then the primes
// by consensus.  Both output modes.
enum Way { PRIMES, LOOP, CONSENSUS };

TEST(ExtminBound, ExactModeProvesTheBruteForceMinimum) {
    int runs = 0, proven = 0, loop_runs = 0, loop_proofs = 0;
    for (bool single : {false, true})
        for (Way way : {PRIMES, LOOP, CONSENSUS})
            for (unsigned seed = 1; seed <= 4; ++seed)
                for (const Shape& c : kShapes) {
                    const Sample s = sample(c, seed, single);
                    extmin::Options opt;
                    opt.exact = true;
                    opt.single = single;
                    opt.loop_only = way != PRIMES;
                    opt.without_offset = way == CONSENSUS;
                    const Outcome o = minimize(s.text, opt);
                    const std::string what = std::string(single ? "-s " : "") + (way == LOOP ? "(loop) " : way == CONSENSUS ? "(consensus) " : "") + s.text;
                    EXPECT_GE(o.terms, s.least) << what;
                    EXPECT_GE(o.st.lower_bound, 0) << what;
                    EXPECT_LE(o.st.lower_bound, s.least) << what;
                    if (o.st.proven) {
                        EXPECT_EQ(o.terms, s.least) << what;
                        EXPECT_EQ(o.st.lower_bound, s.least) << what;
                    }
                    // Where the primes are listed the search proves every one
                    // of these; after the loop alone only the bound of
                    // incompatible points can.
                    if (way != LOOP) {
                        EXPECT_TRUE(o.st.proven) << o.terms << " terms, bound " << o.st.lower_bound << ": " << what;
                        ++runs;
                        proven += o.st.proven;
                    }
                    loop_runs += way == LOOP;
                    loop_proofs += way == LOOP && o.st.proven;
                }
    EXPECT_EQ(proven, runs);
    // The points' bound alone proves most results of the loop.
    EXPECT_GT(loop_proofs * 2, loop_runs);
}

// The default mode shows a bound under -v; it too holds.
TEST(ExtminBound, DefaultModeBoundUnderVerboseHolds) {
    int shown = 0;
    for (bool single : {false, true})
        for (unsigned seed = 5; seed <= 7; ++seed)
            for (const Shape& c : kShapes) {
                const Sample s = sample(c, seed, single);
                extmin::Options opt;
                opt.single = single;
                opt.verbose = true;
                const Outcome o = minimize(s.text, opt);
                EXPECT_LE(o.st.lower_bound, s.least) << (single ? "-s " : "") << s.text;
                EXPECT_LE(o.st.lower_bound, o.terms);
                shown += o.st.lower_bound >= 0;
            }
    EXPECT_GT(shown, 0);
}

// The bound by incompatible points (the one the exact mode falls back on
// when the primes are too many to list) on its own: never above the
// minimum, and on functions this small mostly equal to it.
TEST(ExtminBound, IncompatiblePointsNeverExceedTheMinimum) {
    int runs = 0, equal = 0;
    for (bool single : {false, true})
        for (unsigned seed = 1; seed <= 4; ++seed)
            for (const Shape& c : kShapes) {
                if (std::string(c.type) != "f" && std::string(c.type) != "fd") continue;
                const Sample s = sample(c, seed + 10, single);
                extmin::Pla p;
                std::string err;
                ASSERT_TRUE(extmin::pla_parse(s.text, "random.pla", p, err)) << err;
                extmin::Options opt;
                opt.single = single;
                extmin::Stats st;
                extmin::Solution sol;
                ASSERT_TRUE(extmin::minimize_pla(p, opt, st, sol, err)) << err;
                for (long checks : {50L, 1000000L}) {
                    const long b = extmin::cover_lower_bound(p.on, p.dc, sol.f, single, checks);
                    EXPECT_LE(b, s.least) << (single ? "-s " : "") << "checks " << checks << '\n' << s.text;
                    if (checks > 50) {
                        ++runs;
                        equal += b == s.least;
                    }
                }
                extmin::solution_free(sol);
                extmin::pla_free(p);
            }
    EXPECT_GT(equal * 2, runs);
}

}  // namespace

namespace {

// The fewest columns meeting every row, by trying every choice of growing
// size (rows as bit masks of their columns).
int least_choice(const std::vector<std::uint64_t>& rows, int ncols) {
    for (int k = 0; k <= ncols; ++k) {
        // Every k-subset of the columns, as the positions of its members.
        std::vector<int> pick(static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i) pick[static_cast<std::size_t>(i)] = i;
        for (;;) {
            std::uint64_t chosen = 0;
            for (int c : pick) chosen |= std::uint64_t{1} << c;
            bool all = true;
            for (std::uint64_t r : rows) all = all && (r & chosen) != 0;
            if (all) return k;
            int i = k - 1;
            while (i >= 0 && pick[static_cast<std::size_t>(i)] == ncols - k + i) --i;
            if (i < 0) break;
            ++pick[static_cast<std::size_t>(i)];
            for (int j = i + 1; j < k; ++j) pick[static_cast<std::size_t>(j)] = pick[static_cast<std::size_t>(j - 1)] + 1;
        }
    }
    return -1;
}

// Random covering problems that the reductions leave mostly whole (rows
// of two to four columns out of many): the search with Lagrangian pruning
// and fixing finds the least choice and proves it; its bound never passes
// it, also when the search is cut short.
TEST(ExtminBound, LagrangianSearchFindsAndProvesTheLeastChoice) {
    std::mt19937 rng(4242);
    for (int trial = 0; trial < 60; ++trial) {
        const int ncols = 12 + trial % 9;
        const int nrows = 20 + trial % 25;
        std::vector<std::uint64_t> masks;
        extmin::CoverProblem p;
        p.ncols = ncols;
        for (int r = 0; r < nrows; ++r) {
            const int len = 2 + static_cast<int>(rng() % 3);
            extmin::Vec<int> row;
            std::uint64_t m = 0;
            for (int k = 0; k < len; ++k) {
                const int c = static_cast<int>(rng() % static_cast<unsigned>(ncols));
                row.push_back(c);
                m |= std::uint64_t{1} << c;
            }
            extmin::cover_add_row(p, row);
            masks.push_back(m);
        }
        const int least = least_choice(masks, ncols);
        for (long nodes : {1L, 100000L}) {
            extmin::CoverLimits lim;
            extmin::cover_limits_for_bound(lim, true, false);
            lim.nodes = nodes;
            const extmin::CoverResult res = extmin::cover_solve(p, lim);
            std::uint64_t chosen = 0;
            for (int c : res.cols) chosen |= std::uint64_t{1} << c;
            for (std::uint64_t m : masks) ASSERT_NE(m & chosen, 0u) << "trial " << trial << ": a row is not met";
            EXPECT_LE(res.bound, least) << "trial " << trial << " nodes " << nodes;
            if (res.proven) {
                EXPECT_EQ(static_cast<int>(res.cols.size()), least) << "trial " << trial;
            }
            if (nodes > 1) {
                EXPECT_TRUE(res.proven) << "trial " << trial;
                EXPECT_EQ(static_cast<int>(res.cols.size()), least) << "trial " << trial;
                EXPECT_EQ(res.bound, least) << "trial " << trial;
            }
        }
    }
}

}  // namespace
