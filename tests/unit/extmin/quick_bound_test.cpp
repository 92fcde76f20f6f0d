// The default mode's early end: a cover of essential primes (and at most
// one other term), or one that a quick lower bound reaches, is said to be a
// minimum; the bound and the claim are judged against brute force on small
// random functions.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include "brute.h"
#include "extmin/minimize.h"
#include "extmin/problem.h"
#include "extmin/quick_bound.h"
#include "extmin/unate.h"
#include "truth.h"

namespace {

struct Case {
    int ni, no;
    const char* type;
    double p_one, p_dc;
};

// The default mode stops early when every term of its cover is an
// essential prime, and says the result is a minimum: it must be one.
TEST(ExtminQuickBound, DefaultModeMinimumHoldsAgainstBruteForce) {
    const Case cases[] = {{4, 2, "fd", 0.4, 0.2}, {5, 1, "f", 0.5, 0.0},  {4, 2, "fr", 0.3, 0.3},
                          {4, 3, "fd", 0.35, 0.15}, {5, 1, "fd", 0.3, 0.2}, {5, 2, "f", 0.2, 0.0},
                          {4, 4, "f", 0.25, 0.0},  {5, 3, "fd", 0.2, 0.1},  {4, 3, "fr", 0.25, 0.2}};
    int proven = 0;
    for (bool single : {false, true})
        for (unsigned seed = 1; seed <= 8; ++seed)
            for (const Case& c : cases) {
                std::mt19937 rng(seed * 1201u + static_cast<unsigned>(c.ni * 10 + c.no));
                const std::string text = et::random_pla(rng, c.ni, c.no, c.type, c.p_one, c.p_dc);
                const et::Truth f = et::truth_of(text, c.ni, c.no);
                extmin::Pla p;
                std::string err;
                ASSERT_TRUE(extmin::pla_parse(text, "random.pla", p, err)) << err;
                extmin::Options opt;
                opt.single = single;
                extmin::Stats st;
                extmin::Solution s;
                ASSERT_TRUE(extmin::minimize_pla(p, opt, st, s, err)) << err;
                if (st.proven) {
                    EXPECT_EQ(logic::list_count(s.f), et::BruteCover(f, single).minimum()) << (single ? "-s\n" : "") << text;
                    ++proven;
                }
                extmin::solution_free(s);
                extmin::pla_free(p);
            }
    // Sparse functions of few terms often are sums of essential primes.
    EXPECT_GT(proven, 10);
}

// The quick lower bound (essential primes and points of the other terms of
// which no two share an implicant) is never above the brute-force minimum,
// and on small functions often reaches it.
TEST(ExtminQuickBound, NeverAboveBruteForce) {
    const Case cases[] = {{4, 2, "fd", 0.4, 0.2}, {5, 1, "f", 0.5, 0.0}, {4, 3, "fd", 0.35, 0.15},
                          {5, 3, "f", 0.3, 0.0},  {4, 4, "fd", 0.3, 0.1}, {5, 2, "fd", 0.25, 0.2}};
    int reached = 0, runs = 0;
    for (unsigned seed = 1; seed <= 8; ++seed)
        for (const Case& c : cases) {
            std::mt19937 rng(seed * 4099u + static_cast<unsigned>(c.ni * 10 + c.no));
            const std::string text = et::random_pla(rng, c.ni, c.no, c.type, c.p_one, c.p_dc);
            const et::Truth f = et::truth_of(text, c.ni, c.no);
            extmin::Pla p;
            std::string err;
            ASSERT_TRUE(extmin::pla_parse(text, "random.pla", p, err)) << err;
            if (p.on->count == 0) {
                extmin::pla_free(p);
                continue;
            }
            logic::Block* on_dc = extmin::list_union(p.on, p.dc);
            logic::Block* r = extmin::offset(on_dc, 1000000);
            logic::list_free(on_dc);
            ASSERT_NE(r, nullptr);
            logic::Block* x = extmin::expand(p.on, r, p.dc, true);
            logic::Block* cover = extmin::irredundant(x, p.dc);
            logic::Block* e = extmin::essentials(cover, p.dc);
            const int least = et::BruteCover(f, false).minimum();
            const long lb = extmin::quick_lower_bound(cover, e, p.dc, r, 1000000, least);
            EXPECT_LE(lb, least) << text;
            reached += lb == least;
            ++runs;
            for (logic::Block* l : {r, x, cover, e}) logic::list_free(l);
            extmin::pla_free(p);
        }
    EXPECT_GT(reached, runs / 3);
}

}  // namespace
