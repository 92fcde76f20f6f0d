// A randomised property of the minimization driver over small variable
// counts, with and without don't-cares, in every polarity mode, with and
// without hazard variables, at level 1 and level 2: the stored cover holds
// every point of the chosen side's set and no point of the opposite set
// (don't-care points may go either way); with hazard variables, every two
// points of the covered side that differ only in a selected input lie in one
// cube of the cover.
#include <algorithm>
#include <random>
#include <string>

#include "min_support.h"

namespace {

using namespace mt;
using cells::Cell;
using PropertyTest = MinTest;

struct Layout {
    int space;               // declared variables
    std::vector<int> vars;   // the variables the functions use
};

// Is there a cube of l that holds both points?
bool one_cube_holds(const Block* l, const std::vector<Word>& p, const std::vector<Word>& q) {
    for (; l; l = l->next)
        for (Word i = 0; i < l->count; ++i) {
            const int off = static_cast<int>(i) * logic::nwords;
            if (cube_has(l, off, p) && cube_has(l, off, q)) return true;
        }
    return false;
}

TEST_F(PropertyTest, StoredCoverHoldsItsSideAndAvoidsTheOther) {
    const std::vector<Layout> layouts = {
        {8, {0, 1, 2, 3, 4, 5}},
        {40, {3, 17, 31, 32, 36, 39}},   // two words, narrowed to one
    };
    std::mt19937 rng(20261215);
    int checked = 0;
    for (const Layout& lay : layouts) {
        for (int trial = 0; trial < 400; ++trial) {
            space(lay.space);
            std::uniform_int_distribution<int> nvars(2, static_cast<int>(lay.vars.size()));
            const int n = nvars(rng);
            const std::vector<int> vars(lay.vars.begin(), lay.vars.begin() + n);
            const bool with_dc = trial % 2 == 1;
            const int mode = (trial / 2) % 4;
            const bool hazards = (trial / 8) % 2 == 1;
            const int level = (trial / 16) % 3 == 2 ? 2 : 1;
            if (mode == 3) {
                const int pick = static_cast<int>(rng() % 3);
                settings::polarity_mode = pick == 0 ? settings::POL_POS : pick == 1 ? settings::POL_NEG
                                                                                     : settings::POL_PROG;
            }
            std::uniform_int_distribution<int> nf(0, 8), nd(0, 3);
            const Cubes fs = random_cubes(rng, vars, nf(rng), 0.55);
            const Cubes ds = with_dc ? random_cubes(rng, vars, nd(rng), 0.6) : Cubes{};

            Block* fl = make_list(fs);
            Block* dl = make_list(ds);
            const std::vector<bool> f_t = truth(fl, vars);
            const std::vector<bool> d_t = truth(dl, vars);
            logic::list_free(fl);
            logic::list_free(dl);
            const std::size_t points = f_t.size();
            std::vector<bool> on_t(points), off_t(points);
            for (std::size_t m = 0; m < points; ++m) {
                on_t[m] = f_t[m] && !d_t[m];
                off_t[m] = !f_t[m] && !d_t[m];
            }

            for (Word& w : minimize::hazard_vars) w = 0;
            std::vector<int> selected;
            if (hazards) {
                for (int v : vars)
                    if (rng() % 2) {
                        selected.push_back(v);
                        minimize::hazard_vars[v / 32] |= Word{1} << (v % 32);
                    }
            }
            minimize::hazard_active = selected.empty() ? 0 : 1;

            Cell* c = with_dc ? value_dc(fs, ds) : value(fs);
            minimize::minimize_variable(c, level, mode);
            settings::polarity_mode = settings::POL_POS;
            ASSERT_FALSE(c->vflags & cells::VF_DC);
            const bool off_side = (c->vflags & cells::VF_MIN_OFF) != 0;
            ASSERT_TRUE(off_side || (c->vflags & cells::VF_MIN_ON));
            if (mode == 0) {
                EXPECT_FALSE(off_side);
            }
            if (mode == 1) {
                EXPECT_TRUE(off_side);
            }
            const Block* cover = (off_side ? c->off : c->on)->list;
            const std::vector<bool>& want = off_side ? off_t : on_t;
            const std::vector<bool>& avoid = off_side ? on_t : off_t;
            const std::string where = "layout " + std::to_string(lay.space) + " trial " + std::to_string(trial);
            for (std::uint32_t m = 0; m < points; ++m) {
                const bool has = list_has(cover, point(vars, m));
                if (want[m]) {
                    EXPECT_TRUE(has) << where << " point " << m;
                }
                if (avoid[m]) {
                    EXPECT_FALSE(has) << where << " point " << m;
                }
            }
            for (int v : selected) {
                const std::uint32_t bit = 1u << (std::find(vars.begin(), vars.end(), v) - vars.begin());
                for (std::uint32_t m = 0; m < points; ++m) {
                    if ((m & bit) || !want[m] || !want[m | bit]) continue;
                    EXPECT_TRUE(one_cube_holds(cover, point(vars, m), point(vars, m | bit)))
                        << where << " hazard on variable " << v << " at point " << m;
                }
            }
            cells::cell_free(c);
            ++checked;
        }
    }
    minimize::hazard_active = 0;
    EXPECT_EQ(checked, 800);
}

}  // namespace
