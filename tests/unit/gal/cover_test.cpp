// The fitter's bridge to the minimizer, judged by enumeration: covers of
// random functions with don't-cares in both polarities, the exact cover
// never larger than the heuristic one, and substitution.
#include <gtest/gtest.h>

#include <random>

#include "gal/cover.h"

namespace {

using gal::Cover;
using gal::Cube;
using gal::Function;

// Few enough variables that the tests can check all 64 points; a point is an integer whose bit i
// is the level of variable i.
constexpr int VARS = 6;

// A random function of VARS variables as minterm covers, one third of the
// points don't-care when with_dc is set.
Function random_function(std::mt19937& rng, bool with_dc, std::vector<int>& value) {
    // The truth table goes back through value: 0 is off, 1 is on, 2 is don't-care. Off points
    // enter neither list of f.
    Function f;
    value.assign(1 << VARS, 0);
    for (int p = 0; p < (1 << VARS); ++p) {
        const unsigned r = rng() % 6;
        // With don't-cares, r of 0 or 1 gives 2, 2 or 4 gives 0, and 3 or 5 gives 1, a third each;
        // without them, parity splits the points evenly.
        value[static_cast<std::size_t>(p)] = with_dc && r < 2 ? 2 : (r % 2);
        // The mask has all six bits set, so the cube holds this one point only.
        Cube q{static_cast<std::uint64_t>(p), (std::uint64_t{1} << VARS) - 1};
        if (value[static_cast<std::size_t>(p)] == 1) f.on.push_back(q);
        if (value[static_cast<std::size_t>(p)] == 2) f.dc.push_back(q);
    }
    return f;
}

// Checks both directions: the cover must hold where the value is wanted and must not hold at the
// opposite value. Don't-care points may fall either way.
void expect_cover(const Cover& c, const std::vector<int>& value, int wanted) {
    for (int p = 0; p < (1 << VARS); ++p) {
        const int v = value[static_cast<std::size_t>(p)];
        if (v == 2) continue;
        EXPECT_EQ(gal::cover_holds(c, static_cast<std::uint64_t>(p)), v == wanted) << "point " << p;
    }
}

TEST(Cover, BothPolaritiesCoverTheCareSet) {
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        std::vector<int> value;
        const Function f = random_function(rng, round % 2 == 1, value);
        for (bool complement : {false, true}) {
            SCOPED_TRACE(std::to_string(round) + (complement ? " off" : " on"));
            const Cover h = gal::minimize_heuristic(f, complement);
            const Cover e = gal::minimize_exact(f, complement);
            expect_cover(h, value, complement ? 0 : 1);
            expect_cover(e, value, complement ? 0 : 1);
            EXPECT_LE(e.size(), h.size());
        }
    }
}

TEST(Cover, SubstitutionComposes) {
    std::mt19937 rng(5);
    for (int round = 0; round < 30; ++round) {
        std::vector<int> fv, gv;
        const Function f = random_function(rng, round % 3 == 0, fv);
        // g has no don't-cares, so gv gives a definite level for var at every point.
        const Function g = random_function(rng, false, gv);
        const int var = static_cast<int>(rng() % VARS);
        const Function s = gal::substitute(f, var, gal::minimize_heuristic(g, false));
        for (int p = 0; p < (1 << VARS); ++p) {
            const bool gp = gv[static_cast<std::size_t>(p)] == 1;
            // The expected value is f at p with bit var replaced by g(p). With var 2, p = 5 and
            // g(5) = 0, q is 1.
            const int q = gp ? (p | 1 << var) : (p & ~(1 << var));
            const int want = fv[static_cast<std::size_t>(q)];
            const bool on = gal::cover_holds(s.on, static_cast<std::uint64_t>(p));
            const bool dc = gal::cover_holds(s.dc, static_cast<std::uint64_t>(p));
            // Stricter than expect_cover: the on cover must also stay off the don't-care points.
            EXPECT_EQ(on, want == 1) << round << " point " << p;
            EXPECT_EQ(dc, want == 2) << round << " point " << p;
        }
    }
    // The empty cover is constant 0; its complement is one cube that cares for no variable,
    // constant 1.
    const Cover one = gal::complement_of({});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].care, 0u);
    EXPECT_TRUE(gal::complement_of(one).empty());
}

}  // namespace
