// Functions wider than the exact minimizer's records (more than 128
// variables) take the level-1 cover, which needs the OFF-set; one whose
// OFF-set could not be held keeps its cover, says so under -V, and is not
// claimed minimal. The count that decides is checked on covers whose
// complement size is known.
#include <string>

#include "min_support.h"

namespace {

using namespace mt;
using cells::Cell;
using WideSupportTest = MinTest;

// x[k] & x[129 - k] for k = 0..64: 65 products on disjoint variables, whose
// complement has 2^65 cubes.
Cubes pairs_over_130() {
    Cubes f;
    for (int k = 0; k < 65; ++k) f.push_back(cube({P(k), P(129 - k)}));
    return f;
}

TEST_F(WideSupportTest, ComplementCountsOfKnownCovers) {
    space(10);
    struct Case {
        const char* what;
        Cubes f;
        long cubes;  // of the complement
    };
    const Case cases[] = {
        {"no cube", {}, 1},
        {"one cube of three literals", {cube({P(0), N(3), P(7)})}, 3},
        {"x | !x", {cube({P(2)}), cube({N(2)})}, 0},
        {"three products on disjoint variables", {cube({P(0), P(1)}), cube({N(2), P(3)}), cube({P(4), P(5), P(6)})}, 12},
        {"x & y | x & z (one part)", {cube({P(0), P(1)}), cube({P(0), P(2)})}, 2},
    };
    for (const Case& c : cases) {
        Block* l = make_list(c.f);
        EXPECT_FALSE(minimize::complement_exceeds(l, c.cubes)) << c.what;
        if (c.cubes > 0) {
            EXPECT_TRUE(minimize::complement_exceeds(l, c.cubes - 1)) << c.what;
        }
        logic::list_free(l);
    }
    space(130);
    Block* l = make_list(pairs_over_130());
    EXPECT_TRUE(minimize::complement_exceeds(l, 1L << 40));
    logic::list_free(l);
}

TEST_F(WideSupportTest, AnOffSetTooLargeToHoldKeepsTheCover) {
    space(130);
    const Cubes f = pairs_over_130();
    Cell* c = value(f);
    base::verbose = true;
    minimize::all_min_terms = minimize::all_min_literals = 1;
    testing::internal::CaptureStdout();
    minimize::minimize_variable(c, 62, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    base::verbose = false;
    EXPECT_NE(out.find("kept as it is: its support of 130 variables is too wide"), std::string::npos) << out;
    EXPECT_NE(out.find("PT reduction: 65 -> 65\n"), std::string::npos) << out;
    EXPECT_EQ(read_list(c->on->list), f);
    EXPECT_EQ(c->off->list, nullptr);  // never built
    EXPECT_EQ(minimize::all_min_terms, 0);
    EXPECT_FALSE(c->on->flags & logic::BF_MIN_TERMS);
    cells::cell_free(c);
}

TEST_F(WideSupportTest, AWideFunctionWithASmallOffSetStillTakesTheLevelOneCover) {
    space(130);
    // x0 & A | !x0 & A, A the product of x1..x129: the level-1 cover is A.
    Cube a = cube({});
    for (int v = 1; v < 130; ++v) {
        a.care[v / 32] |= Word{1} << (v % 32);
        a.value[v / 32] |= Word{1} << (v % 32);
    }
    Cube with_x = a;
    Cube without_x = a;
    with_x.care[0] |= 1;
    with_x.value[0] |= 1;
    without_x.care[0] |= 1;
    Cell* c = value({with_x, without_x});
    minimize::all_min_terms = minimize::all_min_literals = 1;
    minimize::minimize_variable(c, 62, 0);
    EXPECT_EQ(read_list(c->on->list), Cubes({a}));
    EXPECT_EQ(minimize::all_min_terms, 1);
    cells::cell_free(c);
}

}  // namespace
