// Randomised checks with fixed seeds: the algebra against truth tables
// computed here, in spaces of one, two and three words, and the single-word
// forms against the general ones.
#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include "logic/bf.h"
#include "logic/sharp.h"
#include "logic/test_support.h"

namespace lt {
namespace {

// w is the number of 32-bit words in each half (care and value) of a cube, so each variable must
// be below 32 * w. The list is kept short because a truth table doubles with every variable added.
struct Space {
    int w;
    std::vector<int> vars;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Space;
// otherwise a parameter would be printed as raw bytes.
void PrintTo(const Space& s, std::ostream* os) {
    *os << "W=" << s.w << " over " << s.vars.size() << " variables";
}

// Gives the instance its name in the test list. The names must be unique, so two spaces of the
// same width would clash.
std::string space_name(const ::testing::TestParamInfo<Space>& i) {
    return "W" + std::to_string(i.param.w);
}

class RandomAlgebraTest : public EngineTest, public ::testing::WithParamInterface<Space> {
protected:
    // The width is set after the base set-up, so that the parameter's value is the one in force
    // during the test.
    void SetUp() override {
        EngineTest::SetUp();
        set_width(GetParam().w);
    }
    const std::vector<int>& vars() const { return GetParam().vars; }
    // Looks only at the function's list of cubes and only over the chosen variables, so the cubes
    // must not depend on others.
    Truth of(const BF* h) const { return truth(read_list(h->list), vars()); }
};

// Each result is compared as a truth table, so the engine is free to choose the cubes. Only the
// complement has further demands on its form.
TEST_P(RandomAlgebraTest, OperatorsMatchTruthTables) {
    // The seed depends on the width: each space has its own sequence, and a failing trial comes
    // back when the test is rerun.
    std::mt19937 rng(1234 + GetParam().w);
    // Zero is in the range, so empty functions take part as operands.
    std::uniform_int_distribution<int> cubes(0, 7);
    std::uniform_real_distribution<double> density(0.15, 0.6);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const CubeSet sa = random_cube_set(rng, vars(), cubes(rng), density(rng));
        const CubeSet sb = random_cube_set(rng, vars(), cubes(rng), density(rng));
        const Truth ta = truth(sa, vars());
        const Truth tb = truth(sb, vars());
        BF* a = make_bf(sa);
        BF* b = make_bf(sb);

        BF* r_and = logic::bf_and(a, b);
        EXPECT_EQ(of(r_and), t_and(ta, tb));
        const Truth both = t_and(ta, tb);
        // bf_meets must be true exactly when the conjunction has at least one point.
        EXPECT_EQ(logic::bf_meets(a, b), std::count(both.begin(), both.end(), true) > 0);
        BF* r_or = logic::bf_or(a, b);
        EXPECT_EQ(of(r_or), t_or(ta, tb));
        BF* r_and_not = logic::bf_and_not(a, b);
        EXPECT_EQ(of(r_and_not), t_and(ta, t_not(tb)));
        BF* r_xor = logic::bf_xor(a, b);
        // Exclusive or spelled out as a without b, or b without a.
        EXPECT_EQ(of(r_xor), t_or(t_and(ta, t_not(tb)), t_and(tb, t_not(ta))));

        BF* r_not = logic::bf_not(a);
        const CubeSet not_cubes = read_list(r_not->list);
        EXPECT_EQ(truth(not_cubes, vars()), t_not(ta));
        // The constants are shared objects and are left out of the check on the cubes' form.
        if (r_not != logic::bf_one && r_not != logic::bf_zero) {
            // The complement's cubes are pairwise disjoint.
            const Truth t = truth(not_cubes, vars());
            // Counting cube by cube equals the number of true points only if no point lies in two
            // cubes. Over two variables, the cubes x0 and x1 would count 2 + 2 = 4 against 3 true
            // points.
            EXPECT_EQ(cover_count(not_cubes, vars()), std::count(t.begin(), t.end(), true));
        }
        // Not of not gives the function back by identity (or the constant).
        BF* back = logic::bf_not(r_not);
        EXPECT_EQ(of(back), ta);
        // Identity is asked for only when a is not constant: for an empty a the complement is one,
        // and for an a that is true everywhere the complement has no cubes.
        if (r_not != logic::bf_one && r_not->list->count != 0) {
            EXPECT_EQ(back, a);
        }

        // back may be the same object as a, yet both are released: every result holds a reference
        // of its own.
        for (BF* h : {r_and, r_or, r_and_not, r_xor, r_not, back, a, b}) logic::bf_release(h);
    }
}

// The union without repeats: a's cubes then b's, each cube where it first
// stands; an empty operand gives the other as it is, a lone universal cube
// gives the constant one.
TEST_P(RandomAlgebraTest, DistinctUnionKeepsTheFirstOfEachCube) {
    std::mt19937 rng(77 + GetParam().w);
    std::uniform_int_distribution<int> cubes(0, 6);
    std::uniform_real_distribution<double> density(0.15, 0.6);
    // A lone cube whose care words are all zero fixes no variable, so it holds at every point.
    auto is_one = [](const CubeSet& s) {
        return s.size() == 1 && std::all_of(s[0].care.begin(), s[0].care.end(), [](Word w) { return w == 0; });
    };
    for (int trial = 0; trial < 80; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        CubeSet sa = random_cube_set(rng, vars(), cubes(rng), density(rng));
        CubeSet sb = random_cube_set(rng, vars(), cubes(rng), density(rng));
        // Repeats within a and across a and b.
        if (!sa.empty() && trial % 2 == 0) sa.push_back(sa.front());
        // The repeat is put first in b, although it already stands in a: the union must keep a's
        // copy and drop this one.
        if (!sa.empty() && trial % 3 == 0) sb.insert(sb.begin(), sa.back());
        // Replaces b, with any repeat just put in, by the lone universal cube.
        if (trial % 7 == 0) sb = {cube({})};
        CubeSet expected;
        if (sa.empty() || sb.empty()) {
            // With one side empty the other is expected unchanged, including repeats inside it;
            // only the general case below removes them.
            expected = sa.empty() ? sb : sa;
        } else if (is_one(sa) || is_one(sb)) {
            expected = {cube({})};
        } else {
            // Appending a cube only if it has not been seen yet keeps first occurrences in order:
            // a = {p, q, p} and b = {q, r} give {p, q, r}.
            for (const CubeSet* s : {&sa, &sb})
                for (const Cube& c : *s)
                    if (std::find(expected.begin(), expected.end(), c) == expected.end())
                        expected.push_back(c);
        }
        BF* a = make_bf(sa);
        BF* b = make_bf(sb);
        BF* u = logic::bf_or_distinct(a, b);
        // Compares the cubes and their order, which a truth table would not show.
        EXPECT_EQ(read_list(u->list), expected);
        for (BF* h : {u, a, b}) logic::bf_release(h);
    }
}

// Sharp is the set difference of two cube lists. Besides the result, the test checks the flag
// sharp_touched, which tells whether the two lists had a point in common.
TEST_P(RandomAlgebraTest, SharpCutsExactlyBAndReportsTheMeeting) {
    std::mt19937 rng(99 + GetParam().w);
    std::uniform_int_distribution<int> cubes(0, 6);
    for (int trial = 0; trial < 80; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const CubeSet sa = random_cube_set(rng, vars(), cubes(rng), 0.3);
        CubeSet sb = random_cube_set(rng, vars(), cubes(rng), 0.4);
        // Puts a dead cube in the middle of b, at index 2 of 5 for instance, so that the walk must
        // go on past it.
        if (trial % 4 == 0) sb.insert(sb.begin() + sb.size() / 2, dead_cube());
        const Truth ta = truth(sa, vars());
        // A dead cube has care 0 but value bits set, so no point can match it. The expected table
        // is built without it, while the sharp itself gets the full b.
        CubeSet live_b;
        for (const Cube& c : sb)
            if (!(c.care[0] == 0 && c.value[0] == 0xFFFFFFFFu)) live_b.push_back(c);
        const Truth tb = truth(live_b, vars());

        Block* a = make_list(sa);
        Block* b = make_list(sb);
        Block* r = logic::list_sharp(a, b);
        EXPECT_EQ(truth(read_list(r), vars()), t_and(ta, t_not(tb)));
        const Truth meet = t_and(ta, tb);
        EXPECT_EQ(logic::sharp_touched, std::count(meet.begin(), meet.end(), true) > 0 ? 1 : 0);
        Block* lb = make_list(live_b);
        EXPECT_EQ(logic::lists_disjoint(a, lb), logic::sharp_touched ? 0 : 1);
        logic::list_free(lb);
        // The operand must come out of the sharp unchanged, in cubes and in order.
        EXPECT_EQ(read_list(a), sa);

        // Each cube of A against B, dead cubes skipped.
        for (const Cube& c : sa) {
            // The function takes a list, so the single cube is wrapped in one.
            Block* one = make_list({c});
            const Truth tc = truth({c}, vars());
            const Truth both = t_and(tc, tb);
            EXPECT_EQ(logic::cube_disjoint_from_list(one, b),
                      std::count(both.begin(), both.end(), true) == 0 ? 1 : 0);
            logic::list_free(one);
        }
        // When nothing is cut the result may be a itself; freeing both would then free the same
        // list twice.
        if (r != a) logic::list_free(r);
        logic::list_free(a);
        logic::list_free(b);
    }
}

TEST_P(RandomAlgebraTest, SortKeepsTheSetInOrderWithoutDuplicates) {
    std::mt19937 rng(7 + GetParam().w);
    for (int trial = 0; trial < 20; ++trial) {
        CubeSet s = random_cube_set(rng, vars(), 150, 0.2);
        s.insert(s.end(), s.begin(), s.begin() + 40);  // exact duplicates
        // Spreads the repeats through the list, so the sort itself has to bring equal cubes
        // together.
        std::shuffle(s.begin(), s.end(), rng);
        BF* h = make_bf(s);
        logic::bf_sort(h);
        const CubeSet out = read_list(h->list);
        // Dropping repeats and reordering must not change the function.
        EXPECT_EQ(truth(out, vars()), truth(s, vars()));
        // The order, written out here: care words from the top down, then
        // value words; larger first.
        auto key = [](const Cube& c) {
            // Reverse iterators put the highest word first, and vectors compare from the front.
            // With two words the key is care[1], care[0], value[1], value[0].
            std::vector<Word> k(c.care.rbegin(), c.care.rend());
            k.insert(k.end(), c.value.rbegin(), c.value.rend());
            return k;
        };
        // Strictly greater, so this also rules out equal neighbours. Writing i + 1 < size avoids
        // the wrap-around of size - 1 on an empty list.
        for (std::size_t i = 0; i + 1 < out.size(); ++i) EXPECT_GT(key(out[i]), key(out[i + 1])) << i;
        CubeSet distinct = s;
        std::sort(distinct.begin(), distinct.end(), [&](const Cube& x, const Cube& y) { return key(x) > key(y); });
        // unique removes only adjacent repeats, which is enough after the sort: the key holds
        // every word of a cube, so equal cubes stand together.
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_EQ(out, distinct);
        logic::bf_release(h);
    }
}

// The variables sit around word boundaries, such as 31 and 32, where a slip in word or bit
// indexing would show. 159 is the top bit of the fifth word, 4 * 32 + 31.
INSTANTIATE_TEST_SUITE_P(
    Spaces, RandomAlgebraTest,
    ::testing::Values(Space{1, {0, 1, 2, 3, 13, 29, 30, 31}},
                      Space{2, {0, 1, 2, 3, 31, 32, 33, 34, 35, 63}},
                      Space{3, {0, 1, 2, 3, 32, 33, 34, 35, 64, 65, 66, 67}},
                      Space{5, {0, 1, 33, 34, 65, 66, 97, 98, 128, 129, 159}}),
    space_name);

// With one word per half, the single-word forms must give the same cubes in
// the same order as the general ones.
using SingleWordTest = EngineTest;

// All 32 variables are in use, too many for truth tables, so the general forms serve as the
// reference and the cubes are compared one by one.
TEST_F(SingleWordTest, SameResultsAsTheGeneralForms) {
    std::mt19937 rng(2024);
    std::vector<int> vars;
    for (int v = 0; v < 32; ++v) vars.push_back(v);
    std::uniform_int_distribution<int> cubes(0, 12);
    std::uniform_real_distribution<double> density(0.03, 0.25);
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const CubeSet sa = random_cube_set(rng, vars, cubes(rng), density(rng));
        CubeSet sb = random_cube_set(rng, vars, cubes(rng), density(rng));
        // The dead cube goes to the front, so that b_live can drop it below by skipping the first
        // element.
        if (trial % 3 == 0) sb.insert(sb.begin(), dead_cube());
        Block* a = make_list(sa);
        Block* b = make_list(sb);

        Block* r_any = logic::list_sharp_any(a, b);
        const int touched_any = logic::sharp_touched;
        // 5 is neither of the flag's values, so a single-word form that failed to set it would be
        // noticed instead of passing on the result of the call before.
        logic::sharp_touched = 5;
        Block* r_w1 = logic::list_sharp_w1(a, b);
        EXPECT_EQ(logic::sharp_touched, touched_any);
        // Both forms must hand back the operand itself in the same cases, since callers decide by
        // that whether there is a new list to free.
        EXPECT_EQ(r_w1 == a, r_any == a);
        EXPECT_EQ(read_list(r_w1), read_list(r_any));
        // The division into blocks must agree too, which reading the cubes alone would not show.
        EXPECT_EQ(block_counts(r_w1), block_counts(r_any));
        if (r_any != a) logic::list_free(r_any);
        if (r_w1 != a) logic::list_free(r_w1);

        // Sharp of the universal cube with a gives the complement of a. The list belongs to the
        // shared constant one, so it must not be freed here.
        Block* universe = logic::bf_one->list;
        Block* c_any = logic::list_sharp_any(universe, a);
        Block* c_w1 = logic::list_sharp_w1(universe, a);
        EXPECT_EQ(read_list(c_w1), read_list(c_any));
        if (c_any != universe) logic::list_free(c_any);
        if (c_w1 != universe) logic::list_free(c_w1);

        // The products and list_meets are given b without its dead cube; the sharps above and the
        // cube checks below use the full b.
        Block* b_live = make_list(trial % 3 == 0 ? CubeSet(sb.begin() + 1, sb.end()) : sb);
        Block* p_any = logic::list_and_any(a, b_live);
        Block* p_w1 = logic::list_and_w1(a, b_live);
        EXPECT_EQ(read_list(p_w1), read_list(p_any));
        EXPECT_EQ(block_counts(p_w1), block_counts(p_any));
        // Every cube of the product meets b; a meets b only when there is
        // one.  A product of more than one block takes the block walk.
        const bool meet = p_any->count != 0;
        EXPECT_EQ(logic::list_meets(a, b_live), meet);
        EXPECT_EQ(logic::list_meets(p_any, b_live), meet);

        // Gives a new list and leaves p_any as it is; both are freed separately.
        Block* s_any = logic::list_sorted_any(p_any);
        Block* s_w1 = logic::list_sorted_w1(p_any);
        EXPECT_EQ(read_list(s_w1), read_list(s_any));
        // This form sorts one block in place, so it is tried only on a product that fits in one.
        // It must follow the comparisons of p_w1 above, as it changes the order of its cubes.
        if (!p_w1->next) {
            logic::list_sort_block_w1(p_w1);
            EXPECT_EQ(read_list(p_w1), read_list(s_any));
        }
        // Products and sorted lists are lists of their own here, so they are freed without the
        // identity check that sharp results need.
        for (Block* l : {p_any, p_w1, s_any, s_w1, b_live}) logic::list_free(l);

        for (const Cube& c : sa) {
            Block* one = make_list({c});
            // Here b still holds its dead cube in every third trial, so both forms must pass over
            // it alike.
            EXPECT_EQ(logic::cube_disjoint_from_list_w1(one, b),
                      logic::cube_disjoint_from_list_any(one, b));
            logic::list_free(one);
        }
        logic::list_free(a);
        logic::list_free(b);
    }
}

// With two words per half, the two-word sharp and sort (one machine word of
// 64 bits, or a 128-bit key, per cube) must give the cubes of the general
// forms in the same order.
TEST_F(SingleWordTest, TwoWordFormsGiveTheResultsOfTheGeneralForms) {
    // Replaces the one-word width the other test of this fixture runs with; it has to come before
    // any list is built.
    set_width(2);
    std::mt19937 rng(2025);
    std::vector<int> vars;
    for (int v = 0; v < 64; v += 3) vars.push_back(v);
    // 31 and 32 are the last bit of the first word and the first bit of the second. The step of
    // three passes over both, so they are added by hand.
    vars.push_back(31);
    vars.push_back(32);
    vars.push_back(63);
    std::uniform_int_distribution<int> cubes(0, 12);
    std::uniform_real_distribution<double> density(0.05, 0.3);
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const CubeSet sa = random_cube_set(rng, vars, cubes(rng), density(rng));
        CubeSet sb = random_cube_set(rng, vars, cubes(rng), density(rng));
        if (trial % 3 == 0) sb.insert(sb.begin(), dead_cube());
        Block* a = make_list(sa);
        Block* b = make_list(sb);

        Block* r_any = logic::list_sharp_any(a, b);
        const int touched_any = logic::sharp_touched;
        // Again a value the flag does not take, to show that the two-word form sets it itself.
        logic::sharp_touched = 5;
        Block* r_w2 = logic::list_sharp_w2(a, b);
        EXPECT_EQ(logic::sharp_touched, touched_any);
        EXPECT_EQ(r_w2 == a, r_any == a);
        EXPECT_EQ(read_list(r_w2), read_list(r_any));
        EXPECT_EQ(block_counts(r_w2), block_counts(r_any));

        Block* universe = logic::bf_one->list;
        Block* c_any = logic::list_sharp_any(universe, a);
        Block* c_w2 = logic::list_sharp_w2(universe, a);
        // The complement is compared cube by cube and in order, as it is the input of the sorts
        // that follow.
        EXPECT_EQ(read_list(c_w2), read_list(c_any));

        Block* s_any = logic::list_sorted_any(c_any);
        Block* s_w2 = logic::list_sorted_w2(c_any);
        EXPECT_EQ(read_list(s_w2), read_list(s_any));
        // The sorted lists must also be divided into blocks alike.
        EXPECT_EQ(block_counts(s_w2), block_counts(s_any));
        // Holds every cube of a twice, so the sort has repeats to remove in each trial where a is
        // not empty. a stays a separate list and is freed on its own.
        Block* both = logic::list_copy(a);
        logic::list_append(both, a);  // exact duplicates go
        Block* d_any = logic::list_sorted_any(both);
        Block* d_w2 = logic::list_sorted_w2(both);
        EXPECT_EQ(read_list(d_w2), read_list(d_any));

        // The sorted lists go first and unconditionally; the sharp results after them may be a or
        // the constant's list and need the check.
        for (Block* l : {s_any, s_w2, both, d_any, d_w2}) logic::list_free(l);
        if (r_any != a) logic::list_free(r_any);
        if (r_w2 != a) logic::list_free(r_w2);
        if (c_any != universe) logic::list_free(c_any);
        if (c_w2 != universe) logic::list_free(c_w2);
        logic::list_free(a);
        logic::list_free(b);
    }
}

}  // namespace
}  // namespace lt
