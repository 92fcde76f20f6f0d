// Randomised properties of the exact minimizer on functions of 2 to 6
// variables, with and without don't-cares, at levels 2, 3 and 62, in cube
// spaces of one to four words: the result covers every ON point and no OFF
// point; when it is reported minimal in terms (and literals), no cover
// found by exhaustive search has fewer terms (literals); at level 62 it is
// always reported minimal; and every record goes back to the heap.
#include <string>

#include "exact_support.h"

namespace {

using namespace mt;
using ExactPropertyTest = MinTest;

struct Layout {
    int space;              // declared variables (1 to 4 words)
    std::vector<int> vars;  // the variables the functions use
};

TEST_F(ExactPropertyTest, CoversAreRightAndProvenOnesAreMinimal) {
    const std::vector<Layout> layouts = {
        {8, {0, 1, 2, 3, 4, 5}},
        {40, {3, 17, 31, 32, 36, 39}},
        {70, {64, 1, 33, 69, 40, 0}},
        {100, {99, 2, 66, 40, 31, 95}},
    };
    const int levels[] = {2, 3, 62};
    std::mt19937 rng(6301);
    for (const Layout& lay : layouts) {
        for (int trial = 0; trial < 400; ++trial) {
            space(lay.space);
            const int n = 2 + trial % 5;
            const std::vector<int> vars(lay.vars.begin(), lay.vars.begin() + n);
            const bool with_dc = trial % 2 == 1;
            Problem p;
            if (trial % 4 < 2) {
                // A few cubes: mostly covers without a cyclic core.
                std::uniform_int_distribution<int> nf(1, 4 * n), nd(1, n);
                make_problem(p, random_cubes(rng, vars, nf(rng), 0.6),
                             with_dc ? random_cubes(rng, vars, nd(rng), 0.7) : Cubes{}, vars);
            } else {
                // Truth tables: cyclic cores are common.
                make_problem(p, random_points(rng, vars, 0.5), with_dc ? random_points(rng, vars, 0.15) : Cubes{},
                             vars);
            }
            const brute::Cost best = brute::minimum(n, p.on, p.dcs);
            for (int level : levels) {
                const std::string where = "space " + std::to_string(lay.space) + " trial " +
                                          std::to_string(trial) + " level " + std::to_string(level);
                BF* r = run_exact(p, level);
                const brute::Mask got = points_of(r->list, vars);
                EXPECT_EQ(got & p.on, p.on) << where << ": an ON point is not covered";
                EXPECT_EQ(got & ~(p.on | p.dcs), 0u) << where << ": an OFF point is covered";
                const brute::Cost cost = cost_of(r->list, vars);
                if (minimize::min_terms) {
                    EXPECT_EQ(cost.terms, best.terms) << where;
                }
                if (minimize::min_terms && minimize::min_literals) {
                    EXPECT_EQ(cost.literals, best.literals) << where;
                }
                if (level == 62) {
                    EXPECT_TRUE(minimize::min_terms && minimize::min_literals) << where;
                }
                expect_pools_empty();
                logic::bf_release(r);
            }
        }
    }
}

}  // namespace
