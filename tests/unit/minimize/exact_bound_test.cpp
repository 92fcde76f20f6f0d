// The bound of the covering search only cuts branches that cannot be
// taken: on random functions of 3 to 10 variables, with and without
// don't-cares, at levels 2 to 5 (and 62 up to 7 variables, where the full
// search ends in time), the covers with and without the cuts are the same
// cubes in the same order, and a cover proven minimal by the full search is
// proven minimal with the cuts too.
#include <string>

#include "exact_support.h"

namespace {

using namespace mt;
using ExactBoundTest = MinTest;

struct Outcome {
    Cubes cover;
    int min_terms;
    int min_literals;
};

Outcome run_at(BF* f, BF* dc, int level, bool prune) {
    minimize::exact_prune = prune;
    minimize::max_depth = level - 1;
    minimize::literal_depth = level - 2;
    minimize::min_terms = minimize::min_literals = 1;
    BF* r = minimize::exact_cover(f, dc, level);
    minimize::exact_prune = true;
    Outcome out{read_list(r->list), minimize::min_terms, minimize::min_literals};
    logic::bf_release(r);
    return out;
}

std::string text_of(const Cubes& s) {
    std::string t;
    for (const Cube& c : s) {
        for (int w = 0; w < logic::nwords; ++w)
            t += std::to_string(c.value[w]) + "/" + std::to_string(c.care[w]) + (w + 1 < logic::nwords ? "," : "");
        t += ' ';
    }
    return t;
}

TEST_F(ExactBoundTest, CutSearchGivesTheFullSearchsCovers) {
    // Variables spread over the words of a four-word space, so the narrowed
    // space has one to four words depending on the function.
    const std::vector<int> spread = {0, 1, 2, 3, 4, 5, 33, 40, 70, 101};
    const int levels[] = {2, 3, 4, 5, 62};
    std::mt19937 rng(6303);
    long cut_differs = 0;
    const long lost_before = minimize::lost_searches;
    const long dual_before = minimize::dual_bounds;
    const long narrowed_before = minimize::narrowed_bounds;
    for (int trial = 0; trial < 400; ++trial) {
        const bool wide = trial % 3 == 2;
        space(wide ? 110 : 10);
        const int n = 3 + trial % 8;
        std::vector<int> vars;
        for (int k = 0; k < n; ++k) vars.push_back(wide ? spread[static_cast<std::size_t>(k)] : k);
        const bool with_dc = trial % 2 == 1;
        Cubes on;
        Cubes dcs;
        if (trial % 5 == 0) {
            std::uniform_int_distribution<int> nf(2, 6 * n), nd(1, 2 * n);
            on = random_cubes(rng, vars, nf(rng), 0.6);
            if (with_dc) dcs = random_cubes(rng, vars, nd(rng), 0.7);
        } else {
            std::uniform_real_distribution<double> density(0.3, 0.7);
            on = random_points(rng, vars, density(rng));
            if (with_dc) dcs = random_points(rng, vars, 0.15);
        }
        BF* fb = make_bf(on);
        BF* db = make_bf(dcs);
        BF* f = logic::bf_and_not(fb, db);
        BF* dc = !dcs.empty() && !logic::bf_empty(db) ? logic::bf_addref(db) : nullptr;
        for (int level : levels) {
            if (level == 62 && n > 7) continue;
            const std::string where = "trial " + std::to_string(trial) + " (" + std::to_string(n) + " variables" +
                                      (dc ? ", don't-cares" : "") + ") level " + std::to_string(level);
            const Outcome full = run_at(f, dc, level, false);
            const Outcome cut = run_at(f, dc, level, true);
            EXPECT_EQ(text_of(cut.cover), text_of(full.cover)) << where;
            // Cutting never loses a proof, and a branch it cuts cannot
            // change the cover; it may keep one the full search loses to a
            // greedy step in a branch that cannot win.
            if (full.min_terms) {
                EXPECT_EQ(cut.min_terms, 1) << where;
            }
            if (full.min_literals) {
                EXPECT_EQ(cut.min_literals, 1) << where;
            }
            if (level <= 3) {
                EXPECT_EQ(cut.min_terms, full.min_terms) << where;
                EXPECT_EQ(cut.min_literals, full.min_literals) << where;
            }
            cut_differs += cut.min_terms != full.min_terms || cut.min_literals != full.min_literals;
            expect_pools_empty();
        }
        logic::bf_release(f);
        logic::bf_release(dc);
        logic::bf_release(fb);
        logic::bf_release(db);
    }
    // The cuts took place, with each kind of bound: the comparison above
    // covered them.
    EXPECT_GT(minimize::lost_searches, lost_before);
    EXPECT_GT(minimize::dual_bounds, dual_before);
    EXPECT_GT(minimize::narrowed_bounds, narrowed_before);
    RecordProperty("indicators_kept_by_cut_only", std::to_string(cut_differs));
}

}  // namespace
