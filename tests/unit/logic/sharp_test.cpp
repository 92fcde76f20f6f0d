// The disjoint sharp, the complement, and the cube-list tests.
#include <string>
#include "logic/bf.h"
#include "logic/sharp.h"
#include "logic/test_support.h"

namespace lt {
namespace {

using logic::list_sharp;
using logic::sharp_touched;

using SharpTest = EngineTest;

// The complement of lo.hi is the two disjoint cubes lo' and lo.hi'. For x=70, y=5 that gives N(5),
// then P(5) with N(70), although 70 was written first and lies in word 2.
TEST_F(SharpTest, ComplementOfAProductSplitsLowerVariablesFirst) {
    struct Case {
        int w;
        int x;
        int y;
    };
    // x.y over four variables; the lower-numbered literal is split off first
    // whichever way round the cube was written.
    const Case cases[] = {{1, 1, 2}, {1, 2, 1}, {2, 1, 33}, {2, 33, 1}, {3, 70, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("W=" + std::to_string(c.w) + " x=" + std::to_string(c.x));
        set_width(c.w);
        const int lo = std::min(c.x, c.y);
        const int hi = std::max(c.x, c.y);
        BF* f = make_bf({cube({P(c.x), P(c.y)})});
        BF* n = logic::bf_not(f);
        EXPECT_EQ(read_list(n->list), (CubeSet{cube({N(lo)}), cube({P(lo), N(hi)})}));
        // list_complement gives the same cubes without a handle, in a list that the caller frees.
        Block* l = logic::list_complement(f->list);
        EXPECT_EQ(read_list(l), read_list(n->list));
        logic::list_free(l);
        logic::bf_release(n);
        logic::bf_release(f);
    }
}

TEST_F(SharpTest, PiecesTakeWordZeroLiteralsBeforeWordOne) {
    set_width(2);
    Block* b = make_list({cube({P(40), N(3), P(33), N(0)})});
    Block* univ = make_list({cube({})});
    // Each piece negates one literal of b and keeps the ones before it. Four literals, taken as 0,
    // 3, 33, 40 whatever order they were written in, give four pieces that do not overlap.
    Block* r = list_sharp(univ, b);
    EXPECT_EQ(read_list(r), (CubeSet{cube({P(0)}), cube({N(0), P(3)}), cube({N(0), N(3), N(33)}),
                                  cube({N(0), N(3), P(33), N(40)})}));
    EXPECT_EQ(sharp_touched, 1);
    logic::list_free(r);

    // Where a already holds b's word-0 literals, the pieces differ from a in
    // word 1 only.
    Block* a = make_list({cube({N(0), N(3), P(7)})});
    r = list_sharp(a, b);
    EXPECT_EQ(read_list(r), (CubeSet{cube({N(0), N(3), P(7), N(33)}),
                                  cube({N(0), N(3), P(7), P(33), N(40)})}));
    for (const Cube& piece : read_list(r)) {
        EXPECT_EQ(piece.value[0], read_list(a)[0].value[0]);
        EXPECT_EQ(piece.care[0], read_list(a)[0].care[0]);
    }
    for (Block* l : {r, a, b, univ}) logic::list_free(l);
}

TEST_F(SharpTest, EachCubeOfBCutsTheListLeftByThePreviousOnes) {
    // (x0 + x1) # (x0, x2): a cube that vanishes, a cube split by the second.
    Block* a = make_list({cube({P(0)}), cube({P(1)})});
    Block* b = make_list({cube({P(0)}), cube({P(2)})});
    // P(0) removes the first cube and turns the second into P(1).N(0); P(2) then cuts that down to
    // P(1).N(0).N(2). Cutting the original list by each cube separately would not give this.
    Block* r = list_sharp(a, b);
    EXPECT_EQ(read_list(r), (CubeSet{cube({P(1), N(0), N(2)})}));
    for (Block* l : {r, a, b}) logic::list_free(l);
}

// When the sharp gives A back by identity, and when it makes a new list.
TEST_F(SharpTest, IdentityAndNewResults) {
    struct Case {
        const char* name;
        CubeSet a;
        CubeSet b;
        // True when the result must be the very list passed as a, not just an equal one.
        bool identity;
        int touched;
        CubeSet want;
    };
    const Cube x = cube({P(0)}), nx = cube({N(0)}), y = cube({P(1)}), u = cube({});
    const std::vector<Case> cases = {
        {"B empty", {x}, {}, true, 0, {x}},
        {"A empty", {}, {x}, true, 0, {}},
        {"B only dead cubes", {x, y}, {dead_cube(), dead_cube()}, true, 0, {x, y}},
        {"dead cubes of B are skipped", {x}, {dead_cube(), y}, false, 1, {cube({P(0), N(1)})}},
        {"disjoint: a new list equal to A", {x, cube({P(0), P(1)})}, {nx}, false, 0,
         {x, cube({P(0), P(1)})}},
        {"B contains A", {cube({P(0), P(1)})}, {x}, false, 1, {}},
        {"universal B", {x, y}, {u}, false, 1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both the general and the single-word form run on fresh lists, so neither sees what the
        // other did.
        for (int w1 = 0; w1 < 2; ++w1) {
            Block* a = make_list(k.a);
            Block* b = make_list(k.b);
            // A value that no case expects, so a call that returns early must still set the flag.
            sharp_touched = 7;
            Block* r = w1 ? logic::list_sharp_w1(a, b) : logic::list_sharp_any(a, b);
            // Identity means that a was empty or b had no live cube. A disjoint but live b gives a
            // new list with the same cubes, so callers must use sharp_touched, not the pointer, to
            // learn whether anything met.
            EXPECT_EQ(r == a, k.identity);
            EXPECT_EQ(read_list(r), k.want);
            EXPECT_EQ(sharp_touched, k.touched);
            EXPECT_EQ(read_list(a), k.a);  // A is never changed
            if (r != a) logic::list_free(r);
            logic::list_free(a);
            logic::list_free(b);
        }
    }
}

// A long sharp or complement polls for the interrupt key as it goes, about
// once per thousand cubes it looks at, whether the work lies in many cubes
// of B or in one cut of a long list; at every width.
namespace {
int polls = 0;

// All points of the variables first..first+n-1 with the given parity (or
// every point when parity is -1), as minterm cubes.
CubeSet points(int first, int n, int parity) {
    CubeSet s;
    for (int m = 0; m < (1 << n); ++m) {
        if (parity >= 0 && __builtin_popcount(static_cast<unsigned>(m)) % 2 != parity) continue;
        Cube c = cube({});
        for (int k = 0; k < n; ++k) {
            const int v = first + k;
            c.care[v / 32] |= Word{1} << (v % 32);
            if (m >> k & 1) c.value[v / 32] |= Word{1} << (v % 32);
        }
        s.push_back(c);
    }
    return s;
}
}  // namespace

TEST_F(SharpTest, LongSharpsAndComplementsPollForTheInterruptKey) {
    logic::sharp_poll = [] { ++polls; };
    // Width and first variable: one word, two words across the word
    // boundary, three words.
    const int widths[][2] = {{1, 0}, {2, 26}, {3, 70}};
    for (const auto& [w, first] : widths) {
        SCOPED_TRACE("W=" + std::to_string(w));
        set_width(w);
        // One cube of B cut from 4096 cubes: the polls come inside the cut.
        Block* all = make_list(points(first, 12, -1));
        Block* one = make_list({cube({P(first)})});
        polls = 0;
        Block* r = list_sharp(all, one);
        EXPECT_GE(polls, 3);
        EXPECT_EQ(read_list(r).size(), 2048u);
        logic::list_free(r);
        // The complement of a parity of 12 variables cuts 2048 cubes, one at
        // a time, from a list that grows to 2048.
        Block* even = make_list(points(first, 12, 0));
        polls = 0;
        Block* odd = logic::list_complement(even);
        EXPECT_GE(polls, 1000);
        EXPECT_EQ(read_list(odd).size(), 2048u);
        for (Block* l : {all, one, even, odd}) logic::list_free(l);
    }
    logic::sharp_poll = nullptr;
}

// P(0) already removes the only cube. The two cubes of b after it then work on an empty list, and
// the result must stay one block with count 0, separate from a.
TEST_F(SharpTest, EmptyResultStaysEmptyThroughTheRestOfB) {
    Block* a = make_list({cube({P(0), P(1)})});
    Block* b = make_list({cube({P(0)}), cube({P(1)}), cube({N(1)})});
    Block* r = list_sharp(a, b);
    EXPECT_NE(r, a);
    EXPECT_EQ(block_counts(r), (std::vector<int>{0}));
    for (Block* l : {r, a, b}) logic::list_free(l);
}

TEST_F(SharpTest, ComplementOfTheEmptyAndTheUniversalList) {
    Block* empty = logic::block_new();
    BF* one = logic::bf_one;
    // Nothing is cut, so the constant's own list comes back and is not freed here.
    EXPECT_EQ(list_sharp(one->list, empty), one->list);

    Block* c = logic::list_complement(empty);
    EXPECT_NE(c, one->list);  // always a list of the caller's own
    EXPECT_EQ(read_list(c), (CubeSet{cube({})}));
    logic::list_free(c);

    Block* univ = make_list({cube({})});
    c = logic::list_complement(univ);
    // Nothing is left of the universal cube, and the result is an empty block, not null.
    EXPECT_EQ(block_counts(c), (std::vector<int>{0}));
    logic::list_free(c);
    logic::list_free(univ);
    logic::list_free(empty);
}

TEST_F(SharpTest, SyntaxPassComputesNothing) {
    Block* a = make_list({cube({P(0)})});
    Block* b = make_list({cube({P(1)})});
    // Set only after the inputs are built. While it is on, each of these calls returns a new empty
    // list.
    logic::check_only = true;
    // The third call has an empty B, which would otherwise return a itself; here it too must give
    // a separate list, so each result can be freed.
    for (Block* r : {logic::list_sharp_any(a, b), logic::list_sharp_w1(a, b),
                     logic::list_sharp_w1(a, logic::bf_zero->list), logic::list_complement(a),
                     logic::list_compact(a)}) {
        EXPECT_NE(r, a);
        EXPECT_EQ(block_counts(r), (std::vector<int>{0}));
        logic::list_free(r);
    }
    // The flag is global, so it is switched off before anything else runs.
    logic::check_only = false;
    logic::list_free(a);
    logic::list_free(b);
}

using CubeListTestsTest = EngineTest;

TEST_F(CubeListTestsTest, CubeAgainstListSkipsDeadCubes) {
    struct Case {
        const char* name;
        Cube c;
        CubeSet l;
        // 1 when the cube meets no live cube of the list, 0 when it meets at least one.
        int want;
    };
    for (int w : {1, 2}) {
        set_width(w);
        // The topmost variable at this width, so the check reaches the last bit of the last word.
        const int hi = w == 1 ? 31 : 63;
        const std::vector<Case> cases = {
            {"empty list", cube({P(0)}), {}, 1},
            {"opposite literal", cube({P(0)}), {cube({N(0)})}, 1},
            {"shared variable free", cube({P(0)}), {cube({N(0)}), cube({P(1)})}, 0},
            {"only dead", cube({P(0)}), {dead_cube(), dead_cube()}, 1},
            {"dead then meeting", cube({P(hi)}), {dead_cube(), cube({P(hi), N(3)})}, 0},
            {"highest bit differs", cube({P(hi), N(2)}), {cube({N(hi)}), cube({P(2)})}, 1},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + " W=" + std::to_string(w));
            Block* c = make_list({k.c});
            Block* l = make_list(k.l);
            EXPECT_EQ(logic::cube_disjoint_from_list(c, l), k.want);
            EXPECT_EQ(logic::cube_disjoint_from_list_any(c, l), k.want);
            // The single-word form reads one word per half, so it is compared only at W=1.
            if (w == 1) {
                EXPECT_EQ(logic::cube_disjoint_from_list_w1(c, l), k.want);
            }
            logic::list_free(c);
            logic::list_free(l);
        }
    }
}

// In the third case P(70) misses both cubes of b, and only P(40) meets the first, so the search
// must go past the first cube of a. Variable 95 is the last one at three words.
TEST_F(CubeListTestsTest, ListsDisjoint) {
    set_width(3);
    struct Case {
        CubeSet a;
        CubeSet b;
        int want;
    };
    const std::vector<Case> cases = {
        {{}, {cube({})}, 1},
        {{cube({P(70)})}, {cube({N(70)}), cube({N(70), P(2)})}, 1},
        {{cube({P(70)}), cube({P(40)})}, {cube({N(70)}), cube({N(70), P(40)})}, 0},
        {{cube({})}, {cube({P(1), N(95)})}, 0},
    };
    for (const Case& k : cases) {
        Block* a = make_list(k.a);
        Block* b = make_list(k.b);
        EXPECT_EQ(logic::lists_disjoint(a, b), k.want);
        // The answer must not depend on which list comes first.
        EXPECT_EQ(logic::lists_disjoint(b, a), k.want);
        logic::list_free(a);
        logic::list_free(b);
    }
}

// i = 1, 4, and so on up to 97 are dead, which is 33 of the 100. The 67 live cubes are packed
// again as 42 and 25, whatever blocks they came from.
TEST_F(CubeListTestsTest, CompactDropsDeadCubesAndRefillsBlocks) {
    set_width(3);
    CubeSet in;
    CubeSet live;
    for (int i = 0; i < 100; ++i) {
        if (i % 3 == 1) {
            in.push_back(dead_cube());
        } else {
            // The indices wrap at 96, so i = 96 gives the same cube as i = 0. Both stay in the
            // expected list: compacting drops dead cubes, not repeats.
            const Cube c = cube({Lit{i % 96, i % 2 == 0}, P((i + 40) % 96)});
            in.push_back(c);
            live.push_back(c);
        }
    }
    Block* l = make_list(in);
    Block* c = logic::list_compact(l);
    EXPECT_EQ(read_list(c), live);
    EXPECT_EQ(block_counts(c), (std::vector<int>{42, 25}));
    EXPECT_EQ(read_list(l), in);
    // Null in gives null out, unlike an empty list.
    EXPECT_EQ(logic::list_compact(nullptr), nullptr);
    logic::list_free(c);
    logic::list_free(l);
}

}  // namespace
}  // namespace lt
