// Function handles: the constants, reference counts and complement pairs,
// the shortcuts of the algebra and the syntax-check pass.
#include <algorithm>
#include <functional>
#include <string>
#include "logic/bf.h"
#include "logic/test_support.h"

namespace lt {
namespace {

using logic::bf_one;
using logic::bf_zero;
using logic::live_functions;

using ConstantsTest = EngineTest;

TEST_F(ConstantsTest, OneIsTheUniversalCubeAndZeroIsEmpty) {
    const Block* one = bf_one->list;
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->next, nullptr);
    ASSERT_EQ(one->count, 1u);
    // Made while W was 128: every word of the cube is clear, so it stays
    // valid for any later W.
    for (int w = 0; w < logic::MAX_NWORDS; ++w) {
        // A cube covers a point when the point's bits under care equal value. With no care bit set
        // it covers every point.
        EXPECT_EQ(one->value[w], 0u) << w;
        EXPECT_EQ(one->care[w], 0u) << w;
    }
    // Zero is a list with one block and no cubes, not a null list, so its count can be read
    // without a null test.
    ASSERT_NE(bf_zero->list, nullptr);
    EXPECT_EQ(bf_zero->list->next, nullptr);
    EXPECT_EQ(bf_zero->list->count, 0u);
    EXPECT_EQ(bf_one->flags, logic::BF_MINIMAL);
    EXPECT_EQ(bf_zero->flags, logic::BF_MINIMAL);
    EXPECT_EQ(bf_one->complement, bf_zero);
    EXPECT_EQ(bf_zero->complement, bf_one);
}

TEST_F(ConstantsTest, NotOfTheConstantsIsTheOtherByIdentity) {
    for (int w : {1, 3}) {
        set_width(w);
        BF* n1 = logic::bf_not(bf_one);
        BF* n0 = logic::bf_not(bf_zero);
        EXPECT_EQ(n1, bf_zero);
        EXPECT_EQ(n0, bf_one);
        // Each constant rests at one reference, and bf_not adds one to the constant it returns.
        // The release below is therefore needed even though no handle was made.
        EXPECT_EQ(bf_zero->refs, 2);
        EXPECT_EQ(bf_one->refs, 2);
        logic::bf_release(n1);
        logic::bf_release(n0);
    }
}

TEST_F(ConstantsTest, ReleasingEveryTakenReferenceKeepsTheConstants) {
    BF* x = make_bf({cube({P(0)})});
    // An empty operand ends the product early: bf_zero comes back with a reference added, which
    // the caller must release like that of a new handle.
    BF* z = logic::bf_and(x, bf_zero);
    EXPECT_EQ(z, bf_zero);
    logic::bf_release(z);
    logic::bf_release(x);
    // Pool and constants are checked by the fixture; the lists stay intact.
    EXPECT_EQ(bf_zero->list->count, 0u);
    EXPECT_EQ(bf_one->list->count, 1u);
}

using HandleTest = EngineTest;

TEST_F(HandleTest, NewHandleAndReferenceCounting) {
    const long before = live_functions;
    BF* h = logic::bf_new();
    EXPECT_EQ(live_functions, before + 1);
    EXPECT_EQ(h->list, nullptr);
    EXPECT_EQ(h->complement, nullptr);
    EXPECT_EQ(h->refs, 1);
    EXPECT_EQ(h->flags, 0u);
    EXPECT_EQ(logic::bf_addref(h), h);
    // bf_addref returns its argument, so a reference can be taken inside an expression. The handle
    // is freed only by the release that brings the count from 1 to 0.
    EXPECT_EQ(h->refs, 2);
    logic::bf_release(h);
    EXPECT_EQ(live_functions, before + 1);
    logic::bf_release(h);  // a handle with no list is freed too
    EXPECT_EQ(live_functions, before);
    // Both calls accept null, so an optional function can be passed on without a test.
    EXPECT_EQ(logic::bf_addref(nullptr), nullptr);
    logic::bf_release(nullptr);
}

// Freed handles and blocks are handed out again, the last one freed first. The block held one cube
// before, yet it comes back with count 0 and no successor, so a caller can fill it directly.
TEST_F(HandleTest, FreedHandlesAndBlocksAreReused) {
    BF* h = make_bf({cube({P(0)})});
    Block* l = h->list;
    logic::bf_release(h);
    BF* h2 = logic::bf_new();
    Block* l2 = logic::block_new();
    EXPECT_EQ(h2, h);
    EXPECT_EQ(l2, l);
    EXPECT_EQ(l2->count, 0u);
    EXPECT_EQ(l2->next, nullptr);
    // Once the block is attached to the handle, the single release below returns both.
    h2->list = l2;
    logic::bf_release(h2);
}

// A function and its complement point to each other without counting as references. The pair is
// freed only when both counts are zero; until then the unreferenced one stays as a cache, list
// included.
TEST_F(HandleTest, ComplementPairLifeCycle) {
    const long start = live_functions;
    BF* f = make_bf({cube({P(0), P(1)})});
    BF* c = logic::bf_not(f);
    EXPECT_EQ(live_functions, start + 2);
    EXPECT_EQ(c->refs, 1);
    EXPECT_EQ(c->flags, 0u);
    EXPECT_EQ(f->complement, c);
    EXPECT_EQ(c->complement, f);

    // The complement is computed once: asking again only adds a reference,
    // and the complement of the complement is f itself.
    Block* list = c->list;
    BF* again = logic::bf_not(f);
    EXPECT_EQ(again, c);
    EXPECT_EQ(c->list, list);
    EXPECT_EQ(c->refs, 2);
    logic::bf_release(again);
    BF* back = logic::bf_not(c);
    EXPECT_EQ(back, f);
    EXPECT_EQ(f->refs, 2);
    logic::bf_release(back);

    // Unreferenced, c stays alive as f's cached complement and is revived.
    logic::bf_release(c);
    EXPECT_EQ(c->refs, 0);
    EXPECT_EQ(live_functions, start + 2);
    BF* revived = logic::bf_not(f);
    EXPECT_EQ(revived, c);
    EXPECT_EQ(revived->refs, 1);
    EXPECT_EQ(revived->list, list);
    logic::bf_release(revived);
    EXPECT_EQ(live_functions, start + 2);

    // Releasing f frees both handles of the pair together.
    logic::bf_release(f);
    EXPECT_EQ(live_functions, start);
}

// The mirror of the case above: f drops to zero references while c is held. f is not freed,
// because c->complement still leads to it, and bf_not(c) brings its count from 0 back to 1.
TEST_F(HandleTest, PartnerOfAReleasedFunctionKeepsItAlive) {
    const long start = live_functions;
    BF* f = make_bf({cube({N(2)})});
    BF* c = logic::bf_not(f);
    logic::bf_release(f);
    EXPECT_EQ(live_functions, start + 2);
    BF* f_again = logic::bf_not(c);
    EXPECT_EQ(f_again, f);
    EXPECT_EQ(f->refs, 1);
    logic::bf_release(f_again);
    logic::bf_release(c);
    EXPECT_EQ(live_functions, start);
}

TEST_F(HandleTest, PartnerWhoseListWasTakenGetsTheNewComplement) {
    BF* f = make_bf({cube({P(0)})});
    BF* c = logic::bf_not(f);
    logic::bf_release(c);  // cached, unreferenced
    // The partner stays linked to f but loses its list, so the link alone does not mean that the
    // complement is known. bf_not must see the null list and compute the cubes again into the same
    // handle: from x0 it gets the one cube !x0.
    logic::list_free(c->list);
    c->list = nullptr;
    BF* r = logic::bf_not(f);
    EXPECT_EQ(r, c);
    EXPECT_EQ(r->refs, 1);
    ASSERT_NE(r->list, nullptr);
    EXPECT_EQ(read_list(r->list), (CubeSet{cube({N(0)})}));
    logic::bf_release(r);
    logic::bf_release(f);
}

// The shortcuts of the algebra: which operand or constant comes back by
// identity, and when a new handle is made instead.
enum class Want { A, B, One, Zero, New };

// One row of the table: the operator, its two operands and which function must come back. A
// constant marker other than 0 takes precedence over the cube set beside it.
struct ShortcutCase {
    std::string name;
    std::function<BF*(BF*, BF*)> op;
    CubeSet a;  // an empty CubeSet with `a_const` set means a constant
    CubeSet b;
    int a_const;  // 0 none, 1 bf_one, -1 bf_zero
    int b_const;
    Want want;
};

// The parameter is an index into shortcut_cases(), not the case itself.
class ShortcutTest : public EngineTest, public ::testing::WithParamInterface<int> {};

// The table is built anew on each call: for the number of tests, for their names and in each test
// body. Its order must therefore be the same every time, and the names must be unique and made of
// letters, digits and underscores, as gtest requires.
std::vector<ShortcutCase> shortcut_cases() {
    const Cube x = cube({P(0)});
    const Cube nx = cube({N(0)});
    const Cube y = cube({P(1)});
    const Cube u = cube({});
    auto AND = [](BF* a, BF* b) { return logic::bf_and(a, b); };
    auto OR = [](BF* a, BF* b) { return logic::bf_or(a, b); };
    auto ANDNOT = [](BF* a, BF* b) { return logic::bf_and_not(a, b); };
    auto XOR = [](BF* a, BF* b) { return logic::bf_xor(a, b); };
    auto NOT = [](BF* a, BF*) { return logic::bf_not(a); };
    // {} with marker 0 is a fresh function with no cubes, not bf_zero, and {u} is a fresh function
    // with the universal cube, not bf_one. The rows show what each operator looks at: a product
    // passes its other operand through for bf_one but multiplies {u} out, while a union returns
    // bf_one for {u} on either side.
    return {
        {"and_empty_left", AND, {}, {y}, 0, 0, Want::Zero},
        {"and_empty_right", AND, {x}, {}, 0, 0, Want::Zero},
        {"and_one_left", AND, {}, {y}, 1, 0, Want::B},
        {"and_one_right", AND, {x}, {}, 0, 1, Want::A},
        {"and_universal_cube_is_multiplied_out", AND, {u}, {y}, 0, 0, Want::New},
        {"and_disjoint_gives_new_empty", AND, {x}, {nx}, 0, 0, Want::New},
        {"or_empty_left", OR, {}, {y}, 0, 0, Want::B},
        {"or_empty_right", OR, {x}, {}, 0, 0, Want::A},
        {"or_universal_left", OR, {u}, {y}, 0, 0, Want::One},
        {"or_universal_right", OR, {x}, {u}, 0, 0, Want::One},
        {"or_zero_constant", OR, {}, {y}, -1, 0, Want::B},
        {"or_plain", OR, {x}, {nx}, 0, 0, Want::New},
        {"and_not_by_one", ANDNOT, {x}, {}, 0, 1, Want::Zero},
        {"and_not_by_empty", ANDNOT, {x}, {}, 0, 0, Want::A},
        {"and_not_of_empty", ANDNOT, {}, {y}, 0, 0, Want::A},
        {"and_not_by_universal_cube", ANDNOT, {x}, {u}, 0, 0, Want::New},
        {"and_not_disjoint_is_new", ANDNOT, {x}, {nx}, 0, 0, Want::New},
        {"xor_empty_left", XOR, {}, {y}, 0, 0, Want::B},
        {"xor_empty_right", XOR, {x}, {}, 0, 0, Want::A},
        {"xor_plain", XOR, {x}, {y}, 0, 0, Want::New},
        {"not_of_empty_function", NOT, {}, {}, 0, 0, Want::One},
        {"not_of_universal_cube_is_new_empty", NOT, {u}, {}, 0, 0, Want::New},
    };
}

TEST_P(ShortcutTest, ReturnsOperandOrConstantByIdentity) {
    // The vector is a temporary that dies at the end of this statement, so the case is copied; a
    // reference into it would dangle.
    const ShortcutCase k = shortcut_cases()[GetParam()];
    SCOPED_TRACE(k.name);
    for (int w : {1, 2}) {
        set_width(w);
        auto pick = [](int cst, const CubeSet& s) {
            return cst == 1 ? logic::bf_addref(bf_one)
                   : cst == -1 ? logic::bf_addref(bf_zero)
                               : make_bf(s);
        };
        // The cubes were written at W = 1; rebuild them at this width.
        auto widen = [](CubeSet s) {
            // The added words are zero in value and care, so the cube does not depend on the new
            // variables and still means the same.
            for (Cube& c : s) {
                c.value.resize(logic::nwords, 0);
                c.care.resize(logic::nwords, 0);
            }
            return s;
        };
        BF* a = pick(k.a_const, widen(k.a));
        BF* b = pick(k.b_const, widen(k.b));
        // The counts are read just before the call because a constant operand has a reference of
        // its own besides the one pick took. Only the change made by the operator matters.
        const int a_refs = a->refs;
        const int b_refs = b->refs;
        BF* r = k.op(a, b);
        switch (k.want) {
        // An operand handed back must carry one extra reference. Without it the releases below, of
        // r and then of the operand itself, would give back one reference too many.
        case Want::A: EXPECT_EQ(r, a); EXPECT_EQ(a->refs, a_refs + 1); break;
        case Want::B: EXPECT_EQ(r, b); EXPECT_EQ(b->refs, b_refs + 1); break;
        case Want::One: EXPECT_EQ(r, bf_one); break;
        case Want::Zero: EXPECT_EQ(r, bf_zero); break;
        // A result can be equal in value to a constant and still be a new handle: x0 and !x0 have
        // no common point, yet their product is a fresh empty function and not bf_zero.
        case Want::New:
            EXPECT_NE(r, a);
            EXPECT_NE(r, b);
            EXPECT_NE(r, bf_one);
            EXPECT_NE(r, bf_zero);
            EXPECT_EQ(r->refs, 1);
            break;
        }
        logic::bf_release(r);
        logic::bf_release(a);
        logic::bf_release(b);
    }
}

// The upper end of Range is exclusive, so the indices run from 0 to one less than the size and a
// row added to the table is picked up by itself.
INSTANTIATE_TEST_SUITE_P(Algebra, ShortcutTest,
                         ::testing::Range(0, static_cast<int>(shortcut_cases().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return shortcut_cases()[i.param].name;
                         });

using AlgebraTest = EngineTest;

// Neither operand is empty, so no shortcut applies and every pair is tried. x0.x1 meets !x0 in a
// conflict on variable 0 and !x1.x2 in one on variable 1, which leaves no cube. A list without
// cubes cannot get shorter, hence the minimal flag.
TEST_F(AlgebraTest, AndOfDisjointFunctionsIsAnEmptyMinimalHandle) {
    BF* f = make_bf({cube({P(0), P(1)})});
    BF* g = make_bf({cube({N(0)}), cube({N(1), P(2)})});
    BF* r = logic::bf_and(f, g);
    EXPECT_NE(r, bf_zero);
    EXPECT_EQ(r->list->count, 0u);
    EXPECT_EQ(r->flags, logic::BF_MINIMAL);
    logic::bf_release(r);
    logic::bf_release(f);
    logic::bf_release(g);
}

TEST_F(AlgebraTest, AndMultipliesPairsInOrderWithoutSimplifying) {
    BF* f = make_bf({cube({P(0)}), cube({P(1)})});
    BF* g = make_bf({cube({P(2)}), cube({N(0)}), cube({P(0)})});
    BF* r = logic::bf_and(f, g);
    // a's cubes outer, b's inner; x.x stays, x.!x is dropped, nothing merged.
    EXPECT_EQ(read_list(r->list), (CubeSet{cube({P(0), P(2)}), cube({P(0)}), cube({P(1), P(2)}),
                                        cube({P(1), N(0)}), cube({P(1), P(0)})}));
    // The flag stays clear because nothing was simplified: x0.x2 and x1.x0 are both covered by the
    // cube x0 in the same list.
    EXPECT_EQ(r->flags, 0u);
    logic::bf_release(r);
    BF* y = make_bf({cube({P(1)})});
    BF* two_cubes = logic::bf_and(f, y);  // x.y and y.y: two cubes
    EXPECT_EQ(two_cubes->flags, 0u);
    BF* x = make_bf({cube({P(0)})});
    BF* xy = logic::bf_and(x, y);
    EXPECT_EQ(read_list(xy->list), (CubeSet{cube({P(0), P(1)})}));
    // A product of one single cube is marked minimal at once.
    EXPECT_EQ(xy->flags, logic::BF_MINIMAL);
    for (BF* h : {two_cubes, xy, x, y, f, g}) logic::bf_release(h);
}

// x3 or !x3 is true everywhere, but the union only appends the lists and does not notice. A caller
// that needs bf_one or a short list must simplify the result itself.
TEST_F(AlgebraTest, OrConcatenatesWithoutSimplifying) {
    BF* x = make_bf({cube({P(3)})});
    BF* nx = make_bf({cube({N(3)})});
    BF* r = logic::bf_or(x, nx);
    EXPECT_EQ(read_list(r->list), (CubeSet{cube({P(3)}), cube({N(3)})}));
    EXPECT_EQ(r->flags, 0u);
    logic::bf_release(r);
    logic::bf_release(x);
    logic::bf_release(nx);
}

TEST_F(AlgebraTest, AndNotFlagsAtMostOneCubeAsMinimal) {
    BF* a = make_bf({cube({P(0)})});
    BF* one_piece = make_bf({cube({P(0), P(1)})});
    BF* two_pieces = make_bf({cube({P(1), P(2)})});
    BF* r1 = logic::bf_and_not(a, one_piece);
    EXPECT_EQ(read_list(r1->list), (CubeSet{cube({P(0), N(1)})}));
    EXPECT_EQ(r1->flags, logic::BF_MINIMAL);
    BF* r2 = logic::bf_and_not(a, two_pieces);
    // The pieces do not overlap. The first takes the part of x0 where x1 fails; the second keeps
    // x1 and takes the part where x2 fails. With two cubes the result is no longer marked minimal.
    EXPECT_EQ(read_list(r2->list), (CubeSet{cube({P(0), N(1)}), cube({P(0), P(1), N(2)})}));
    EXPECT_EQ(r2->flags, 0u);
    for (BF* h : {r1, r2, a, one_piece, two_pieces}) logic::bf_release(h);
}

// The result lists a without b first and then b without a. The two differences are handles of
// their own inside bf_xor; one left unreleased would show in the pool check of the fixture.
TEST_F(AlgebraTest, XorReleasesItsIntermediates) {
    BF* a = make_bf({cube({P(0)})});
    BF* b = make_bf({cube({P(1)})});
    BF* r = logic::bf_xor(a, b);
    EXPECT_EQ(read_list(r->list), (CubeSet{cube({P(0), N(1)}), cube({P(1), N(0)})}));
    logic::bf_release(r);
    logic::bf_release(a);
    logic::bf_release(b);
}

// A union that adds no cube to a list only the caller holds hands that list
// back, which is what a copy would hold; any other a gets a new handle with
// each cube once, a's first.
struct KeptUnionCase {
    const char* name;
    CubeSet a, b;
    // Runs before the union and may change the order, the flags or the reference count of a.
    std::function<void(BF*)> prepare;  // what else has been done with a
    bool handed_back;
};

TEST_F(AlgebraTest, DistinctUnionHandsBackAnOperandOnlyWhenItWouldBeCopied) {
    const Cube x0 = cube({P(0)}), x1n2 = cube({N(1), P(2)}), x2 = cube({P(2)});
    auto nothing = [](BF*) {};
    // These references must last until the union has been made, since they are what makes a
    // shared. That is why the cases store them here instead of releasing them.
    std::vector<BF*> held;  // references taken by the cases, given back at the end
    // Besides adding no cube, a must hold no repeat, have no other holder and no cached
    // complement, and not be flagged minimal. Each of the last four rows breaks one of these,
    // although b adds nothing in any of them. Sorting a does not count against it.
    const std::vector<KeptUnionCase> cases = {
        {"b repeats a cube of a", {x0, x1n2}, {x1n2}, nothing, true},
        {"b repeats every cube of a", {x0, x1n2}, {x1n2, x0}, nothing, true},
        {"a sorted", {x1n2, x0}, {x0}, [](BF* a) { logic::bf_sort(a); }, true},
        {"b adds a cube", {x0, x1n2}, {x2}, nothing, false},
        {"a holds a repeat", {x0, x1n2, x0}, {x0}, nothing, false},
        {"a held elsewhere too", {x0, x1n2}, {x0}, [&](BF* a) { held.push_back(logic::bf_addref(a)); }, false},
        {"a caches its complement", {x0, x1n2}, {x0}, [&](BF* a) { held.push_back(logic::bf_not(a)); }, false},
        {"a is minimized", {x0, x1n2}, {x0}, [](BF* a) { a->flags = logic::BF_MINIMAL | logic::BF_SORTED; }, false},
    };
    for (const KeptUnionCase& c : cases) {
        SCOPED_TRACE(c.name);
        BF* a = make_bf(c.a);
        BF* b = make_bf(c.b);
        c.prepare(a);
        // Taken after prepare, because sorting may reorder the list and the union has to keep the
        // order it finds.
        const CubeSet before = read_list(a->list);
        // The expected list keeps the first occurrence of each cube, going through a and then b.
        // For a = x0, !x1.x2, x0 and b = x0 that is x0, !x1.x2.
        CubeSet expected;
        for (const CubeSet* s : {&before, &c.b})
            for (const Cube& k : *s)
                if (std::find(expected.begin(), expected.end(), k) == expected.end()) expected.push_back(k);
        BF* u = logic::bf_or_distinct(a, b);
        EXPECT_EQ(u == a, c.handed_back);
        EXPECT_EQ(read_list(u->list), expected);
        EXPECT_EQ(read_list(a->list), before);
        if (!c.handed_back) {
            // A new union says its cubes are distinct, so the next union
            // that adds nothing hands it back without looking again.
            EXPECT_EQ(u->flags, logic::BF_DISTINCT);
            // All cubes of b are in u by now, so this union adds nothing. It returns u with a
            // second reference, which is given back below.
            BF* again = logic::bf_or_distinct(u, b);
            EXPECT_EQ(again, u);
            EXPECT_EQ(read_list(u->list), expected);
            logic::bf_release(again);
        }
        // When a was handed back, u and a are the same handle with two references, so releasing
        // both is right in either case.
        for (BF* h : {u, a, b}) logic::bf_release(h);
    }
    for (BF* h : held) logic::bf_release(h);
}

// A product or union built in the caller's frame has the cubes and flags of
// the pooled one, and a union that would keep it keeps a copy instead.
TEST_F(AlgebraTest, LocalFunctionsMatchThePooledOnesAndAreNeverKept) {
    const Cube x0 = cube({P(0)}), nx0 = cube({N(0)}), x1 = cube({P(1)}), x2n3 = cube({P(2), N(3)});
    const Cube u = cube({});
    CubeSet wide;  // 12 cubes: its square does not fit one block of 128
    // The first six cubes contain x6 and the last six !x6, so a pair from different halves
    // conflicts. Of the 144 pairs in wide times wide only 72 leave a cube, which would fit a block
    // of 128. The case still expects a pooled result, so the choice goes by the number of pairs
    // and not by the cubes that remain.
    for (int v = 0; v < 12; ++v) wide.push_back(cube({P(v % 6), v < 6 ? P(6) : N(6)}));
    CubeSet half;  // 70 cubes: twice as many do not fit one block either
    // The variable v % 7 together with 7 + v / 7 is different for each v, so the 70 cubes are
    // distinct and use variables 0 to 16. A union of the list with itself needs 140 places.
    for (int v = 0; v < 70; ++v) half.push_back(cube({(v & 1) ? P(v % 7) : N(v % 7), P(7 + v / 7)}));
    using Pooled = BF* (*)(BF*, BF*);
    using Local = BF* (*)(BF*, BF*, logic::LocalBF&);
    struct Case {
        const char* name;
        Pooled pooled;
        Local local;
        CubeSet a, b;
        bool in_frame;  // built in the caller's frame
    };
    const Pooled AND = logic::bf_and, OR = logic::bf_or;
    const Local AND_L = logic::bf_and_local, OR_L = logic::bf_or_local;
    // The in-frame form is used only when cubes are really built and fit one block. An empty
    // operand or the universal cube is settled by a shortcut, whose answer is an ordinary pooled
    // function even though a store was offered.
    const std::vector<Case> cases = {
        {"and: one cube each", AND, AND_L, {x0}, {x1}, true},
        {"and: pairs in order, a disjoint pair dropped", AND, AND_L, {x0, x1}, {x2n3, nx0}, true},
        {"and: nothing meets", AND, AND_L, {x0}, {nx0}, true},
        {"and: an empty operand", AND, AND_L, {}, {x1}, false},
        {"and: more cubes than a block holds", AND, AND_L, wide, wide, false},
        {"or: a's cubes, then b's", OR, OR_L, {x0, x1}, {x2n3, x0}, true},
        {"or: an empty operand", OR, OR_L, {x0}, {}, false},
        {"or: the universal cube", OR, OR_L, {x0}, {u}, false},
        {"or: more cubes than a block holds", OR, OR_L, half, half, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BF* a = make_bf(c.a);
        BF* b = make_bf(c.b);
        // The store belongs to this frame and must outlive each use of local, which may point into
        // it.
        logic::LocalBF store;
        BF* pooled = c.pooled(a, b);
        BF* local = c.local(a, b, store);
        EXPECT_EQ(local == &store.handle, c.in_frame);
        EXPECT_EQ((local->flags & logic::BF_LOCAL) != 0, c.in_frame);
        // BF_LOCAL tells only where the function lives. It is masked out so that the remaining
        // flags can be compared.
        EXPECT_EQ(local->flags & ~logic::BF_LOCAL, pooled->flags);
        EXPECT_EQ(read_list(local->list), read_list(pooled->list));
        // Called for both kinds of result, so a caller need not know whether it got the handle in
        // its frame or a pooled one.
        logic::bf_release_local(local);
        for (BF* h : {pooled, a, b}) logic::bf_release(h);
    }
    // bf_or hands back its second operand when the first is empty: a copy
    // of a local one, with its flags but not BF_LOCAL.
    BF* a = make_bf({x0});
    BF* b = make_bf({x1, x2n3});
    BF* empty = make_bf({});
    logic::LocalBF store;
    BF* local = logic::bf_and_local(a, b, store);
    ASSERT_EQ(local, &store.handle);
    // All three calls would otherwise return the local handle itself, and a reference kept past
    // the end of the frame would point to dead storage. Each gives a pooled copy with one
    // reference of its own.
    for (BF* kept : {logic::bf_or(empty, local), logic::bf_or_distinct(empty, local), logic::bf_keep(local)}) {
        EXPECT_NE(kept, local);
        EXPECT_EQ(kept->refs, 1);
        EXPECT_EQ(kept->flags, local->flags & ~logic::BF_LOCAL);
        EXPECT_EQ(read_list(kept->list), read_list(local->list));
        logic::bf_release(kept);
    }
    // The copies took no reference to the local function, so its count is still 1.
    EXPECT_EQ(store.handle.refs, 1);
    BF* pooled = make_bf({x1});
    BF* shared = logic::bf_or(empty, pooled);  // a pooled operand is handed back itself
    EXPECT_EQ(shared, pooled);
    for (BF* h : {shared, pooled, a, b, empty}) logic::bf_release(h);
}

using SyntaxPassTest = EngineTest;

TEST_F(SyntaxPassTest, EveryOperatorReturnsZero) {
    BF* f = make_bf({cube({P(0)}), cube({N(1)})});
    // The flag is global and affects every operator from here on. It is cleared again below,
    // before f is released.
    logic::check_only = true;
    // The pairs include ones whose ordinary answer is not zero, such as one or one, and f with
    // itself, so a result of bf_zero can only come from the check pass.
    const std::vector<std::pair<BF*, BF*>> operands = {
        {bf_one, bf_one}, {bf_zero, bf_zero}, {f, bf_one}, {bf_one, f}, {f, f}};
    for (auto [a, b] : operands) {
        // The braces call all five operators before the body runs once. Five references to bf_zero
        // are then held together, and the loop gives back one for each result.
        for (BF* r : {logic::bf_not(a), logic::bf_and(a, b), logic::bf_or(a, b),
                      logic::bf_and_not(a, b), logic::bf_xor(a, b)}) {
            EXPECT_EQ(r, bf_zero);
            logic::bf_release(r);
        }
    }
    EXPECT_EQ(f->complement, nullptr);  // nothing was computed
    logic::check_only = false;
    logic::bf_release(f);
}

}  // namespace
}  // namespace lt
