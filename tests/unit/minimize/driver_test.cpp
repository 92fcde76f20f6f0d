// The minimization driver: the skip test, the flags and marks of
// the stored cover, polarity, the narrowed space and its way back.
#include <algorithm>
#include <string>

#include "min_support.h"

namespace {

using namespace mt;
using cells::Cell;
using DriverTest = MinTest;

constexpr int X = 0, Y = 1, Z = 2;
// Flags of a cover proven minimal: the low bits hold 63 where an unproven cover holds the level it
// was minimized at.
constexpr std::uint32_t PROVEN = 63 | logic::BF_MINIMAL | logic::BF_SORTED | logic::BF_MIN_TERMS |
                                 logic::BF_MIN_LITERALS;

TEST_F(DriverTest, MinimizingTwiceDoesTheWorkOnce) {
    // x.y + x.!y + !x.z + y.z reduces to x + z, which gives the 4 -> 2 in the message. Output of
    // both calls is captured together, so a second run of the work would print a second line and
    // fail the comparison.
    Cell* c = value({cube({P(X), P(Y)}), cube({P(X), N(Y)}), cube({N(X), P(Z)}), cube({P(Y), P(Z)})});
    base::verbose = true;
    testing::internal::CaptureStdout();
    minimize::minimize_variable(c, 1, 0);
    Block* first = c->on->list;
    const std::uint32_t flags = c->on->flags;
    // Raised to 1 again so that the zeros checked below can only come from the second call.
    minimize::all_min_terms = minimize::all_min_literals = 1;
    minimize::minimize_variable(c, 1, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    base::verbose = false;
    EXPECT_EQ(out, "** minimizing ???  PT reduction: 4 -> 2\n");
    EXPECT_EQ(c->on->list, first);
    EXPECT_EQ(c->on->flags, flags);
    EXPECT_EQ(flags, 1 | logic::BF_MINIMAL | logic::BF_SORTED);
    // The second call only updates the indicators from the stored flags.
    EXPECT_EQ(minimize::all_min_terms, 0);
    EXPECT_EQ(minimize::all_min_literals, 0);
    EXPECT_EQ(c->vflags, cells::VF_MIN_ON);
    cells::cell_free(c);
}

// x.y + x.!y is the single cube x. No cover of a function that is one cube can be smaller, so even
// level 1 counts as a proof and the batch indicators stay at 1.
TEST_F(DriverTest, ACoverOfOneCubeIsProvenMinimal) {
    Cell* c = value({cube({P(X), P(Y)}), cube({P(X), N(Y)})});
    minimize::all_min_terms = minimize::all_min_literals = 1;
    minimize::minimize_variable(c, 1, 0);
    EXPECT_EQ(read_list(c->on->list), Cubes({cube({P(X)})}));
    EXPECT_EQ(c->on->flags, PROVEN);
    EXPECT_EQ(minimize::all_min_terms, 1);
    EXPECT_EQ(minimize::all_min_literals, 1);
    cells::cell_free(c);
}

TEST_F(DriverTest, WithoutDontCaresTheCoverIsReplacedInItsOwnHandle) {
    Cell* c = value({cube({P(X), P(Y)}), cube({P(X), N(Y)}), cube({P(Z)})});
    // The extra reference keeps the handle shared during the call, so a new handle in c->on would
    // show up as a difference from held. It is released separately from the cell at the end.
    BF* held = logic::bf_addref(c->on);   // another holder of the same function
    cells::logic_need_off(c);
    // The OFF-set exists before the minimization; the function does not change, so the same
    // partner must still be linked afterwards.
    BF* partner = c->off;
    minimize::minimize_variable(c, 1, 0);
    EXPECT_EQ(c->on, held);
    EXPECT_EQ(read_list(held->list), Cubes({cube({P(Z)}), cube({P(X)})}));
    EXPECT_EQ(c->off, partner);
    EXPECT_EQ(held->complement, partner);
    logic::bf_release(held);
    cells::cell_free(c);
}

// x and !x both need one cube with one literal, so the choice is a tie.
TEST_F(DriverTest, EqualCoversInModeTwoKeepTheOnSet) {
    Cell* c = value({cube({P(X)})});
    minimize::minimize_variable(c, 1, 2);
    EXPECT_EQ(c->vflags, cells::VF_MIN_ON | cells::VF_MIN_AUTO);
    EXPECT_EQ(read_list(c->on->list), Cubes({cube({P(X)})}));
    cells::cell_free(c);
}

TEST_F(DriverTest, ModeTwoTakesTheSmallerOffSet) {
    // x + y + z: three cubes on, one cube (!x.!y.!z) off.
    Cell* c = value({cube({P(X)}), cube({P(Y)}), cube({P(Z)})});
    // Three cubes against one decide for the OFF-set, and VF_MIN_AUTO marks that the polarity was
    // chosen by comparison.
    minimize::minimize_variable(c, 1, 2);
    EXPECT_EQ(c->vflags, cells::VF_MIN_OFF | cells::VF_MIN_AUTO);
    EXPECT_EQ(read_list(c->off->list), Cubes({cube({N(X), N(Y), N(Z)})}));
    cells::cell_free(c);
}

TEST_F(DriverTest, ModeThreeFollowsDefaultPolarity) {
    Cell* c = value({cube({P(X)}), cube({P(Y)})});
    // Must be set before the call, which reads the polarity from it. The expected flags lack
    // VF_MIN_AUTO, unlike mode 2.
    settings::polarity_mode = settings::POL_NEG;
    minimize::minimize_variable(c, 1, 3);
    EXPECT_EQ(c->vflags, cells::VF_MIN_OFF);
    EXPECT_EQ(read_list(c->off->list), Cubes({cube({N(X), N(Y)})}));
    cells::cell_free(c);
}

TEST_F(DriverTest, AfterDontCaresTheOffSetIsThePartnerOfTheNewOnSet) {
    // ON x.y, don't-care x.!y: the cover is x and the value fully specified.
    Cell* c = value_dc({cube({P(X), P(Y)})}, {cube({P(X), N(Y)})});
    // Choosing x fixes the don't-care point x.!y to 1. No freedom is left, so VF_DC goes and the
    // OFF-set becomes the exact complement, with links in both directions.
    minimize::minimize_variable(c, 1, 0);
    EXPECT_FALSE(c->vflags & cells::VF_DC);
    EXPECT_EQ(read_list(c->on->list), Cubes({cube({P(X)})}));
    EXPECT_EQ(c->on->complement, c->off);
    EXPECT_EQ(c->off->complement, c->on);
    cells::cell_free(c);
}

TEST_F(DriverTest, ApparentDontCaresAreDroppedByTheExactPath) {
    // VF_DC set, but the OFF-set is exactly the complement.
    Cell* c = value({cube({P(X), P(Y)})});
    // The OFF-set is built while the cell is still fully specified; the flag is added only
    // afterwards, so ON and OFF leave no point between them.
    cells::logic_need_off(c);
    c->vflags |= cells::VF_DC;
    // Neither polarity has to be assumed: the start value shows that the call really wrote its
    // answer.
    int polarity = -1;
    BF* r = minimize::exact_minimize(c, 2, &polarity, 0);
    EXPECT_FALSE(c->vflags & cells::VF_DC);
    EXPECT_EQ(polarity, minimize::POL_ON);
    EXPECT_EQ(minimize::min_terms, 1);
    logic::bf_release(r);
    cells::cell_free(c);
}

TEST_F(DriverTest, FortyVariablesAreMinimizedInOneWord) {
    // Forty variables at 32 per word need two words.
    space(40);
    ASSERT_EQ(logic::nwords, 2);
    // A function over 21 variables, 8 of them in word 1.
    Cubes f;
    // Uses variables 12..21, 30..39 and 5, which makes 21 and fits one word. The two cubes of a
    // pair differ only in x5, so each pair later merges into one cube and the 20 cubes become 10.
    for (int k = 0; k < 10; ++k) {
        f.push_back(cube({P(12 + k), P(30 + k), N(5)}));
        f.push_back(cube({P(12 + k), P(30 + k), P(5)}));
    }
    Cell* c = value(f);
    cells::logic_need_off(c);
    minimize::Frame fr;
    // Besides returning a narrowed copy of the cell, this changes the global width and variable
    // count; fr keeps the old values for the way back.
    Cell* work = minimize::prepare_working_cell(c, fr);
    EXPECT_EQ(logic::nwords, 1);
    EXPECT_EQ(logic::active_vars, 21);
    EXPECT_EQ(fr.nwords, 2);
    // The reference is taken before the working cell is freed, so that its ON function outlives
    // it.
    BF* r = logic::bf_addref(work->on);
    cells::cell_free(work);
    // Widens the list behind r in place and restores the globals; only then can read_list compare
    // it with the two-word cubes of f.
    minimize::restore_space(r, fr);
    EXPECT_EQ(logic::nwords, 2);
    EXPECT_EQ(logic::active_vars, 40);
    EXPECT_EQ(read_list(r->list), f);  // the way back gives the cubes as they were
    logic::bf_release(r);

    // The same cell now goes through the whole driver, which has to narrow and restore by itself.
    minimize::minimize_variable(c, 1, 0);
    Cubes want;
    for (int k = 0; k < 10; ++k) want.push_back(cube({P(12 + k), P(30 + k)}));
    Cubes got = read_list(c->on->list);
    // The test does not depend on the order of the result. The ten expected cubes have different
    // care words, so sorting by care gives one definite order.
    std::sort(got.begin(), got.end(), [](const Cube& a, const Cube& b) { return a.care < b.care; });
    std::sort(want.begin(), want.end(), [](const Cube& a, const Cube& b) { return a.care < b.care; });
    EXPECT_EQ(got, want);
    EXPECT_EQ(logic::nwords, 2);
    cells::cell_free(c);
}

TEST_F(DriverTest, ProjectionKeepsTheOrderOfTheVariables) {
    space(96);
    std::vector<int> vars;
    // 37 and 96 share no factor, so the 40 variables are distinct and come in scrambled order: 0,
    // 37, 74, 15 and so on.
    for (int k = 0; k < 40; ++k) vars.push_back((k * 37) % 96);
    std::mt19937 rng(7);
    const Cubes f = random_cubes(rng, vars, 30, 0.4);
    Block* l = make_list(f);
    minimize::Frame fr{};
    // Marks each variable as used; 40 of them need two words instead of the three of the full
    // space.
    for (int v : vars) fr.support[v / 32] |= Word{1} << (v % 32);
    ASSERT_EQ(minimize::narrow_space(fr), 1);
    EXPECT_EQ(logic::nwords, 2);
    Block* narrowed = minimize::project_list(l, fr);
    // Cube order is kept: compare neighbours in both spaces.
    for (long i = 0; i + 1 < logic::list_count(narrowed); ++i) {
        // Cube comparison works on the current width, so the narrowed pair is compared at two
        // words and the original pair at three, with nwords switched only for that second call.
        const int in_narrow = logic::cube_compare(logic::list_cube(narrowed, i), logic::list_cube(narrowed, i + 1));
        const int saved = logic::nwords;
        logic::nwords = fr.nwords;
        const int in_full = logic::cube_compare(logic::list_cube(l, i), logic::list_cube(l, i + 1));
        logic::nwords = saved;
        EXPECT_EQ(in_narrow, in_full) << i;
    }
    // Called while the narrow width is still active. The three globals are then put back by hand,
    // and they must be back before read_list steps through the wide blocks.
    Block* back = minimize::unproject_list(narrowed, fr);
    logic::nwords = fr.nwords;
    logic::cubes_per_block = fr.cubes_per_block;
    logic::active_vars = fr.active_vars;
    EXPECT_EQ(read_list(back), f);
    logic::list_free(narrowed);
    logic::list_free(back);
    logic::list_free(l);
}

TEST_F(DriverTest, HeuristicCoverShortcuts) {
    BF* one_cube = make_bf({cube({P(X), N(Y)})});
    BF* r = make_bf({cube({N(X)})});
    BF* got = minimize::heuristic_cover(one_cube, r, 0);
    EXPECT_EQ(got, one_cube);
    // The shortcut returns its argument with a reference of its own, which is why got is released
    // here and one_cube again at the end.
    logic::bf_release(got);
    BF* done = make_bf({cube({P(X)}), cube({P(Y)})});
    // Set by hand to look like a finished level 1 cover, so the two cubes come back untouched.
    done->flags = 1 | logic::BF_MINIMAL;
    got = minimize::heuristic_cover(done, r, 0);
    EXPECT_EQ(got, done);
    logic::bf_release(got);
    // The OFF-set is !x, so x.!y can drop y without touching it, and the new cover is x.
    got = minimize::heuristic_cover(one_cube, r, 1);  // don't-cares: always a new cover
    EXPECT_NE(got, one_cube);
    EXPECT_EQ(got->flags, 1 | logic::BF_MINIMAL);
    EXPECT_EQ(read_list(got->list), Cubes({cube({P(X)})}));
    logic::bf_release(got);
    logic::bf_release(one_cube);
    logic::bf_release(done);
    logic::bf_release(r);
}

TEST_F(DriverTest, GroupsAreMinimizedElementByElement) {
    cells::GroupBuild gb;
    gb.add(value({cube({P(X), P(Y)}), cube({P(X), N(Y)})}));
    gb.add(value({cube({N(Z), P(Y)}), cube({P(Z), P(Y)})}));
    // Each element is reduced on its own: the first to x, the second to y.
    minimize::minimize_variable(gb.group, 1, 0);
    EXPECT_EQ(read_list(cells::group_element(gb.group, 0)->on->list), Cubes({cube({P(X)})}));
    EXPECT_EQ(read_list(cells::group_element(gb.group, 1)->on->list), Cubes({cube({P(Y)})}));
    // Freeing the group also disposes of its elements, so they are not freed one by one.
    cells::cell_free(gb.group);
}

}  // namespace
