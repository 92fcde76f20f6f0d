// The heuristic cover and the hazard terms: the edge cases of the
// Part, and the one- and two-word forms of expand/irredundant against a
// word-for-word reading of the Part's algorithm on random functions.
#include <random>

#include "logic/sharp.h"
#include "min_support.h"

namespace {

using namespace mt;
using HeuristicTest = MinTest;
using logic::BF_HAZARD_FREE;
using logic::BF_SORTED;

// Hand-worked covers pin down expansion, redundancy removal, splitting by a variable and consensus
// terms; a random test then compares the library's covers with reference_cover at several cube
// widths. Tests build lists from literals, call the minimizer and read the result back in list
// order, so the order of cubes matters as well as their content. The fixture starts each test in
// pass 2 with one-word cubes. It compares the live block and handle counts at the end, so a test
// must release each list and handle; releasing a handle also gives back its list.
constexpr int X = 0, Y = 1, Z = 2;

// The Part's expand and irredundant as written, one literal and one cube at
// a time, with the general forms of the sharp and the disjointness test.
Block* reference_cover(const Block* f, const Block* r, int has_dc) {
    const int W = logic::nwords;
    // Expansion rewrites this copy in place; f keeps the original cubes for the don't-care test
    // further down.
    Block* work = logic::list_compact(f);
    Block one;
    one.next = nullptr;
    one.count = 1;
    for (Block* b = work; b; b = b->next)
        for (Word i = 0; i < b->count; ++i) {
            // Offsets count words, not cubes: at three words per cube, cube 2 starts at word 6.
            const int off = static_cast<int>(i) * W;
            if (logic::cube_dead(b, off)) continue;
            for (int w = 0; w < W; ++w) {
                one.value[w] = b->value[off + w];
                one.care[w] = b->care[off + w];
            }
            for (int w = 0; w < W; ++w)
                for (int bit = 0; bit < 32; ++bit) {
                    // Bits go from low to high, so lower-numbered variables are dropped first. The
                    // order decides the result: x.y.z against !x.!z becomes z, because x goes
                    // before z is tried.
                    const Word m = Word{1} << bit;
                    if (!(b->care[off + w] & m)) continue;
                    one.care[w] &= ~m;
                    // The value bit goes with the care bit, since read_list compares raw words and
                    // a stale value bit would make equal cubes differ.
                    one.value[w] &= ~m;
                    // Dropping a literal is allowed only while the widened cube still misses the
                    // whole off-set. An accepted drop is written back at once, so later literals
                    // are tried on the already widened cube.
                    if (logic::cube_disjoint_from_list_any(&one, r)) {
                        b->care[off + w] = one.care[w];
                        b->value[off + w] = one.value[w];
                    } else {
                        // A refused drop is undone from b, which holds the last accepted state.
                        one.care[w] = b->care[off + w];
                        one.value[w] = b->value[off + w];
                    }
                }
        }
    for (Block* b = work; b; b = b->next)
        for (Word i = 0; i < b->count; ++i) {
            const int off = static_cast<int>(i) * W;
            if (logic::cube_dead(b, off)) continue;
            for (int w = 0; w < W; ++w) {
                one.value[w] = b->value[off + w];
                one.care[w] = b->care[off + w];
            }
            // The cube must be dead before the sharp, or it would be subtracted from itself and
            // always look redundant. Cubes found redundant stay dead, so of two equal cubes the
            // first goes and the second stays.
            logic::cube_mark_dead(b, off);
            Block* u = logic::list_sharp_any(&one, work);
            // u is what no other live cube covers. With don't-cares, the cube may also go if u
            // misses the original F, as those points then need no cover.
            const bool redundant = u->count == 0 || (has_dc && logic::lists_disjoint(u, f));
            if (!redundant) {
                // Only word 0 is put back, which relies on the dead mark touching no other word.
                b->value[off] = one.value[0];
                b->care[off] = one.care[0];
            }
            // The sharp can hand back its own argument, here a stack block that must not be freed.
            if (u != &one) logic::list_free(u);
        }
    Block* result = logic::list_compact(work);
    logic::list_free(work);
    return result;
}

TEST_F(HeuristicTest, TwoCubesDifferingInOneVariableBecomeOne) {
    // F = x.y + x.!y against R = !x: both expand to x, the first is dropped.
    Block* f = make_list({cube({P(X), P(Y)}), cube({P(X), N(Y)})});
    Block* r = make_list({cube({N(X)})});
    Block* c = minimize::expand_irredundant(f, r, 0);
    EXPECT_EQ(read_list(c), Cubes({cube({P(X)})}));
    logic::list_free(c);
    logic::list_free(f);
    logic::list_free(r);
}

TEST_F(HeuristicTest, OneCubeAgainstAnEmptyOffSetIsTheUniversalCube) {
    Block* f = make_list({cube({P(X), N(Y), P(Z)})});
    // The empty off-set is a block with count 0, not a null pointer. Nothing stops a drop, so all
    // three literals go.
    Block* r = logic::block_new();
    Block* c = minimize::expand_irredundant(f, r, 0);
    EXPECT_EQ(read_list(c), Cubes({cube({})}));
    logic::list_free(c);
    logic::list_free(f);
    logic::list_free(r);
}

TEST_F(HeuristicTest, ACubeWhoseUncoveredPartIsDontCareGoesOnlyWithDontCares) {
    // F = x.y.z + x.y against R = !x.!z: x.y.z expands to z and x.y to x;
    // z's part outside x is !x.z, which meets neither F nor R.
    Block* f = make_list({cube({P(X), P(Y), P(Z)}), cube({P(X), P(Y)})});
    Block* r = make_list({cube({N(X), N(Z)})});
    Block* with_dc = minimize::expand_irredundant(f, r, 1);
    // Once z is gone nothing else covers x, and x meets F, so it stays.
    EXPECT_EQ(read_list(with_dc), Cubes({cube({P(X)})}));
    Block* without = minimize::expand_irredundant(f, r, 0);
    EXPECT_EQ(read_list(without), Cubes({cube({P(Z)}), cube({P(X)})}));
    logic::list_free(with_dc);
    logic::list_free(without);
    logic::list_free(f);
    logic::list_free(r);
}

TEST_F(HeuristicTest, PassOneGivesAnEmptyList) {
    Block* f = make_list({cube({P(X)})});
    Block* r = logic::block_new();
    base::pass_no = 1;
    Block* c = minimize::expand_irredundant(f, r, 0);
    // Even the empty result is an allocated block that has to be freed.
    base::pass_no = 2;
    EXPECT_EQ(c->count, 0u);
    logic::list_free(c);
    logic::list_free(f);
    logic::list_free(r);
}

// At y = z = 1, a change of x moves from one cube to the other; y.z holds both points.
TEST_F(HeuristicTest, ConsensusTermCoversTheTransitionOfTheSelectedVariable) {
    // !x.y + x.z stays two cubes; with x selected y.z is added.
    Block* f = make_list({cube({N(X), P(Y)}), cube({P(X), P(Z)})});
    Block* r = logic::list_complement(f);
    Block* c = minimize::expand_irredundant(f, r, 0);
    EXPECT_EQ(read_list(c), read_list(f));
    BF* h = logic::bf_new();
    // The handle takes over c, so c is not freed separately below.
    h->list = c;
    h->flags = logic::BF_MINIMAL | BF_SORTED;
    minimize::Frame fr{};
    fr.nwords = logic::nwords;
    select_hazard({X});
    minimize::add_hazard_terms(h, r, fr);
    EXPECT_EQ(read_list(h->list), Cubes({cube({N(X), P(Y)}), cube({P(X), P(Z)}), cube({P(Y), P(Z)})}));
    EXPECT_TRUE(h->flags & BF_HAZARD_FREE);
    // The new cube is appended at the end, and the sorted flag is dropped with it.
    EXPECT_FALSE(h->flags & BF_SORTED);
    logic::bf_release(h);
    logic::list_free(f);
    logic::list_free(r);
}

TEST_F(HeuristicTest, AVariableInOnePolarityOnlyGivesNoTerm) {
    Block* f = make_list({cube({P(X), P(Y)}), cube({P(X), P(Z)})});
    Block* r = logic::list_complement(f);
    BF* h = make_bf({cube({P(X), P(Y)}), cube({P(X), P(Z)})});
    h->flags = logic::BF_MINIMAL | BF_SORTED;
    Block lit;
    lit.next = nullptr;
    lit.count = 1;
    // The literal x sets both its care and value bit. Filling word 0 is enough because the
    // fixture's space is one word wide.
    lit.value[0] = lit.care[0] = 1u << X;
    minimize::add_consensus_terms(h, r, &lit);
    EXPECT_EQ(read_list(h->list).size(), 2u);
    // With nothing added, the list keeps its order and the flags stay as they were.
    EXPECT_EQ(h->flags, logic::BF_MINIMAL | BF_SORTED);
    logic::bf_release(h);
    logic::list_free(f);
    logic::list_free(r);
}

TEST_F(HeuristicTest, ConsensusWithALoneLiteralUsesTheUniversalPart) {
    // x + !x.y: the positive part is x alone (universal after the split),
    // so the consensus is y, widened against the off-set !x.!y.
    Block* r = make_list({cube({N(X), N(Y)})});
    BF* h = make_bf({cube({P(X)}), cube({N(X), P(Y)})});
    Block lit;
    lit.next = nullptr;
    lit.count = 1;
    lit.value[0] = lit.care[0] = 1u << X;
    minimize::add_consensus_terms(h, r, &lit);
    // The new y contains !x.y, yet !x.y stays: this step adds terms and does not remove covered
    // ones.
    EXPECT_EQ(read_list(h->list), Cubes({cube({P(X)}), cube({N(X), P(Y)}), cube({P(Y)})}));
    logic::bf_release(h);
    logic::list_free(r);
}

TEST_F(HeuristicTest, SplitByVariable) {
    Block* l = make_list({cube({P(X), P(Y)}), cube({N(X), P(Z)}), cube({P(Y)}), cube({P(X)})});
    Block lit;
    lit.next = nullptr;
    lit.count = 1;
    lit.value[0] = lit.care[0] = 1u << X;
    BF *p, *n, *i;
    // Cubes with x go to p and those with !x to n, each without that literal; cubes free of x go
    // to i unchanged. The caller releases all three handles and still owns l.
    minimize::split_by_variable(l, &lit, &p, &n, &i);
    EXPECT_EQ(read_list(p->list), Cubes({cube({})}));  // y and the universal cube: universal
    EXPECT_EQ(read_list(n->list), Cubes({cube({P(Z)})}));
    EXPECT_EQ(read_list(i->list), Cubes({cube({P(Y)})}));
    logic::bf_release(p);
    logic::bf_release(n);
    logic::bf_release(i);
    logic::list_free(l);
}

TEST_F(HeuristicTest, ListContainsCube) {
    Block* l = make_list({cube({P(X), N(Y)}), cube({P(Z)})});
    Block* c = make_list({cube({P(X), N(Y), P(Z)}), cube({P(X), P(Y)}), cube({N(Z), P(X)})});
    EXPECT_EQ(minimize::list_contains_cube(l, c, 0), 1);
    EXPECT_EQ(minimize::list_contains_cube(l, c, 1), 0);
    // Overlap is not containment: x.!z shares points with x.!y, but its points with y = 1 lie
    // outside.
    EXPECT_EQ(minimize::list_contains_cube(l, c, 2), 0);
    logic::list_free(l);
    logic::list_free(c);
}

TEST_F(HeuristicTest, ExpandCubeWidensInPlace) {
    Block* r = make_list({cube({N(X)})});
    Block* c = make_list({cube({P(X), P(Y), N(Z)})});
    // Dropping x would give y.!z, which meets !x, so x stays while y and !z go.
    minimize::expand_cube(r, c, 0);
    EXPECT_EQ(read_list(c), Cubes({cube({P(X)})}));
    logic::list_free(r);
    logic::list_free(c);
}

// Every form against the reading of the Part, at one, two and three words,
// with and without don't-cares.
TEST_F(HeuristicTest, EveryFormGivesTheListOfThePart) {
    // Variables sit on both sides of word borders, such as 31 and 32, so that a wrong word index
    // or shift shows up.
    const std::vector<std::vector<int>> layouts = {
        {0, 1, 2, 3, 4, 5, 6},           // one word
        {0, 5, 31, 32, 40, 50, 63},      // two words
        {1, 20, 31, 33, 64, 70, 95},     // three words
    };
    // The fixed seed makes a failure repeatable. All layouts draw from this one generator, so
    // changing an earlier layout or the trial count changes the later cases.
    std::mt19937 rng(61);
    for (std::size_t li = 0; li < layouts.size(); ++li) {
        const std::vector<int>& vars = layouts[li];
        // The width must be set before any cube is built, since cubes are sized by the current
        // word count: 32, 64 and 96 variables give one, two and three words.
        space(static_cast<int>(li + 1) * 32);
        for (int trial = 0; trial < 150; ++trial) {
            std::uniform_int_distribution<int> nf(1, 14), nd(0, 4);
            const Cubes fs = random_cubes(rng, vars, nf(rng), 0.5);
            const Cubes ds = random_cubes(rng, vars, nd(rng), 0.5);
            Block* f = make_list(fs);
            Block* d = make_list(ds);
            Block* fd = logic::list_copy(f);
            logic::list_append(fd, d);
            // R excludes F and D, so cubes may expand into don't-care points whatever has_dc says;
            // the flag only affects which cubes count as redundant.
            Block* r = logic::list_complement(fd);
            // f and r serve all six calls of a trial, so each form must leave its inputs
            // unchanged.
            for (int has_dc = 0; has_dc < 2; ++has_dc) {
                Block* want = reference_cover(f, r, has_dc);
                Block* any = minimize::expand_irredundant_any(f, r, has_dc);
                EXPECT_EQ(read_list(any), read_list(want)) << "layout " << li << " trial " << trial;
                Block* fast = minimize::expand_irredundant(f, r, has_dc);
                EXPECT_EQ(read_list(fast), read_list(want)) << "layout " << li << " trial " << trial;
                logic::list_free(want);
                logic::list_free(any);
                logic::list_free(fast);
            }
            logic::list_free(f);
            logic::list_free(d);
            logic::list_free(fd);
            logic::list_free(r);
        }
    }
}

}  // namespace
