// The exact minimizer: prime generation against an exhaustive answer, the
// covering's edge cases (greedy and bounded branching, essentials, ties),
// the two walk rules whose absence gives wrong covers, the level-1 path of
// wide supports, and the driver's flags for what was proven.
#include <algorithm>
#include <set>
#include <string>

#include "base/diag.h"
#include "exact_support.h"
#include "logic/sharp.h"

namespace {

using namespace mt;
using cells::Cell;
using minimize::Implicant;
using ExactTest = MinTest;

// One minterm cube per point of the mask over the variables 0..n-1, in
// ascending order of the points.
Cubes minterms(brute::Mask m, int n) {
    Cubes s;
    for (unsigned p = 0; p < (1u << n); ++p) {
        if (!((m >> p) & 1)) continue;
        Cube c = cube({});
        for (int k = 0; k < n; ++k) {
            c.care[0] |= Word{1} << k;
            if ((p >> k) & 1) c.value[0] |= Word{1} << k;
        }
        s.push_back(c);
    }
    return s;
}

std::vector<int> first_vars(int n) {
    std::vector<int> v;
    for (int k = 0; k < n; ++k) v.push_back(k);
    return v;
}

// A function given by its ON points and don't-care points (minterm lists).
void make_points(Problem& p, int n, brute::Mask on, brute::Mask dc) {
    make_problem(p, minterms(on | dc, n), minterms(dc, n), first_vars(n));
}

std::vector<Implicant*> as_vector(Implicant* g) {
    std::vector<Implicant*> v;
    for (; g; g = g->next) v.push_back(g);
    return v;
}

std::vector<Implicant*> links_of(const minimize::LinkChunk* chain) {
    std::vector<Implicant*> v;
    for (; chain; chain = chain->next)
        for (Implicant* s : chain->slot)
            if (s) v.push_back(s);
    return v;
}

void free_gathered(Implicant* g) {
    while (g) {
        Implicant* next = g->next;
        minimize::implicant_free(g);
        g = next;
    }
    minimize::pool_release(minimize::implicant_pool);
    minimize::pool_release(minimize::chunk_pool);
    minimize::pool_release(minimize::node_pool);
    minimize::pool_release(minimize::column_pool);
}

// Generation yields every prime implicant of F + DC exactly once; an
// essential prime (the only one to cover some ON point) carries 0x01, and
// every prime that meets DC carries 0x02, which is what the covering's
// first checks rely on; links are kept in both directions between gathered
// implicants only.
TEST_F(ExactTest, GenerationGivesEveryPrimeOnceWithItsFlagsAndLinks) {
    std::mt19937 rng(1103);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 2 + trial % 5;
        const std::vector<int> vars = first_vars(n);
        Problem p;
        if (trial % 3 == 0)
            make_problem(p, random_cubes(rng, vars, 1 + static_cast<int>(rng() % (3 * n)), 0.6),
                         trial % 2 ? random_cubes(rng, vars, 1 + static_cast<int>(rng() % n), 0.7) : Cubes{}, vars);
        else
            make_problem(p, random_points(rng, vars, 0.5), trial % 2 ? random_points(rng, vars, 0.2) : Cubes{},
                         vars);
        const std::string where = "trial " + std::to_string(trial);

        minimize::exact_reset();
        Implicant* g = minimize::generate_primes(p.f, p.dc);
        const std::vector<Implicant*> got = as_vector(g);
        std::vector<brute::Cube> cubes;
        for (const Implicant* u : got) cubes.push_back(as_brute(u->value, u->care, vars));
        std::sort(cubes.begin(), cubes.end());
        const std::vector<brute::Cube> primes = brute::primes(n, p.on | p.dcs);
        EXPECT_EQ(cubes, primes) << where;

        const std::set<Implicant*> members(got.begin(), got.end());
        for (const Implicant* u : got) {
            const brute::Cube c = as_brute(u->value, u->care, vars);
            brute::Mask others = 0;
            for (const Implicant* w : got)
                if (w != u) others |= as_brute(w->value, w->care, vars).points;
            if (c.points & p.on & ~others) {
                EXPECT_TRUE(u->flags & minimize::IMP_F) << where << ": essential prime without 0x01";
            }
            if (c.points & p.dcs) {
                EXPECT_TRUE(u->flags & minimize::IMP_DC) << where << ": prime meeting DC without 0x02";
            }
            for (Implicant* s : links_of(u->sources)) {
                ASSERT_TRUE(members.count(s)) << where << ": a source link to a freed implicant";
                const std::vector<Implicant*> back = links_of(s->derived);
                EXPECT_EQ(std::count(back.begin(), back.end(), u), 1) << where;
            }
            for (Implicant* d : links_of(u->derived)) {
                ASSERT_TRUE(members.count(d)) << where << ": a derived link to a freed implicant";
                const std::vector<Implicant*> back = links_of(d->sources);
                EXPECT_EQ(std::count(back.begin(), back.end(), u), 1) << where;
            }
        }
        free_gathered(g);
        expect_pools_empty();
    }
}

// x.y + x.!y merges into the single prime x, which is essential.
TEST_F(ExactTest, TwoCubesMergeIntoOneEssentialPrime) {
    Problem p;
    make_problem(p, {cube({P(0), P(1)}), cube({P(0), N(1)})}, {}, {0, 1});
    minimize::exact_reset();
    Implicant* g = minimize::generate_primes(p.f, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->next, nullptr);
    EXPECT_EQ(as_brute(g->value, g->care, {0, 1}), (brute::Cube{1, 1, 0, 1}));
    EXPECT_EQ(g->flags, minimize::IMP_F);
    free_gathered(g);

    BF* r = run_exact(p, 2);
    EXPECT_EQ(read_list(r->list), Cubes({cube({P(0)})}));
    EXPECT_EQ(minimize::min_terms, 1);
    EXPECT_EQ(minimize::min_literals, 1);
    logic::bf_release(r);
}

// Covers that essentials and dominance settle alone are proven at level 2,
// where no branching is allowed (the greedy step would clear min_terms).
TEST_F(ExactTest, AUniqueCoverIsProvenWithoutBranching) {
    struct Case {
        int n;
        brute::Mask on;
        brute::Mask dc;
    };
    const Case cases[] = {
        {3, 0x3a, 0},     // !a.b + a.c: the consensus b.c is redundant
        {3, 0x8e, 0x01},  // a don't-care point widens two primes
        {4, 0xf0f1, 0},   // essentials first, then a dominated prime
    };
    for (const Case& c : cases) {
        Problem p;
        make_points(p, c.n, c.on, c.dc);
        BF* r = run_exact(p, 2);
        const std::vector<int> vars = first_vars(c.n);
        EXPECT_EQ(minimize::min_terms, 1) << std::hex << c.on;
        EXPECT_EQ(minimize::min_literals, 1) << std::hex << c.on;
        EXPECT_EQ(cost_of(r->list, vars), brute::minimum(c.n, p.on, p.dcs)) << std::hex << c.on;
        EXPECT_EQ(points_of(r->list, vars) & ~p.dcs, p.on);
        logic::bf_release(r);
    }
}

// The cyclic core of m(0,1,2,5,6,7): level 2 solves it greedily and clears
// min_terms; level 3 branches once and each branch closes by essentials.
TEST_F(ExactTest, ACyclicCoreIsGreedyAtLevelTwoAndProvenAtLevelThree) {
    Problem p;
    make_points(p, 3, 0xe7, 0);
    const std::vector<int> vars = first_vars(3);
    BF* r = run_exact(p, 2);
    EXPECT_EQ(minimize::min_terms, 0);
    EXPECT_EQ(points_of(r->list, vars), p.on);
    logic::bf_release(r);
    r = run_exact(p, 3);
    EXPECT_EQ(minimize::min_terms, 1);
    EXPECT_EQ(minimize::min_literals, 1);
    EXPECT_EQ(cost_of(r->list, vars), (brute::Cost{3, 6}));
    EXPECT_EQ(points_of(r->list, vars), p.on);
    logic::bf_release(r);
}

// A core that needs two nested branchings: greedy alone takes 9 terms;
// level 3 branches once, finishes each branch greedily and reaches the
// minimum of 8 without proving it; from level 4 on it is proven.
TEST_F(ExactTest, LevelThreeBranchesOnceAndFinishesEachBranchGreedily) {
    Problem p;
    make_points(p, 5, 0xe34d5ff9, 0);
    const std::vector<int> vars = first_vars(5);
    const brute::Cost best = brute::minimum(5, p.on, 0);
    ASSERT_EQ(best.terms, 8);
    struct Step {
        int level;
        int proven;
    };
    for (const Step s : {Step{2, 0}, Step{3, 0}, Step{4, 1}, Step{62, 1}}) {
        BF* r = run_exact(p, s.level);
        const brute::Cost cost = cost_of(r->list, vars);
        EXPECT_EQ(minimize::min_terms, s.proven) << "level " << s.level;
        EXPECT_EQ(points_of(r->list, vars), p.on) << "level " << s.level;
        if (s.level == 2) {
            EXPECT_GT(cost.terms, best.terms);
        } else {
            EXPECT_EQ(cost.terms, best.terms) << "level " << s.level;
        }
        if (s.proven) {
            EXPECT_EQ(cost, best);
        }
        logic::bf_release(r);
    }
}

// In one branching of m(0,1,2,5,6,7) the with- and the without-solution are
// the two minimum covers, of equal terms and literals; the with-solution,
// which holds the implicant branched on, is taken, and it comes in front of
// the outer chosen list in its own order.
TEST_F(ExactTest, AnEqualBranchGoesToTheWithSolution) {
    using namespace minimize;
    Problem p;
    make_points(p, 3, 0xe7, 0);
    max_depth = 61;
    literal_depth = 60;
    exact_reset();
    covering_setup(generate_primes(p.f, nullptr), nullptr);
    ++cover_depth;
    while (check_list->next) {
        check_essentials();
        check_dominance();
    }
    ASSERT_NE(open_list->next, nullptr) << "a cyclic core is left";
    // One round of the branching, step by step.
    for (Implicant* u = all_implicants; u; u = u->column->all_next) u->flags = 0;
    Column* const outer_open = open_list;
    Column* const outer_chosen = chosen_list;
    Implicant* const outer_all = all_implicants;
    open_list = column_new();
    chosen_list = column_new();
    Implicant* first = branch_on_component(outer_open->next->owner);
    std::vector<Implicant*> with;
    for (Implicant* u = alt_solution; u; u = u->column->alt_next) with.push_back(u);
    std::vector<Implicant*> without;
    for (Column* c = chosen_list->next; c; c = c->next) without.push_back(c->owner);
    ASSERT_EQ(with.size(), 3u);
    ASSERT_EQ(without.size(), 3u);
    int with_lits = 0;
    int without_lits = 0;
    for (int k = 0; k < 3; ++k) {
        with_lits += with[k]->literals;
        without_lits += without[k]->literals;
    }
    EXPECT_EQ(with_lits, without_lits);
    EXPECT_NE(std::find(with.begin(), with.end(), first), with.end());
    EXPECT_EQ(std::find(without.begin(), without.end(), first), without.end());

    pick_better(outer_chosen);
    std::vector<Implicant*> taken;
    for (Column* c = outer_chosen->next; c; c = c->next) taken.push_back(c->owner);
    EXPECT_EQ(taken, with);
    EXPECT_EQ(first->column->state, COL_CHOSEN);
    for (Implicant* u : without) EXPECT_EQ(u->column->state, COL_EXCLUDED);
    EXPECT_EQ(outer_open->next, nullptr);

    column_free(open_list);
    column_free(chosen_list);
    open_list = outer_open;
    chosen_list = outer_chosen;
    all_implicants = outer_all;
    free_exact();
    expect_pools_empty();
}

// The essential check walks through excluded implicants (bridges); every
// implicant is a derived link of its sources, so a walk from v through an
// excluded source comes back to v. Were v then cut from its own remainder,
// an essential v would be taken for covered: with m(0,1,3,6,7) the result
// lost an ON point. A walk counts its start as visited.
TEST_F(ExactTest, AWalkNeverComesBackToItsStart) {
    Problem p;
    make_points(p, 3, 0xcb, 0);
    const std::vector<int> vars = first_vars(3);
    BF* r = run_exact(p, 62);
    EXPECT_EQ(points_of(r->list, vars), p.on);
    EXPECT_EQ(cost_of(r->list, vars), brute::minimum(3, p.on, 0));
    EXPECT_EQ(minimize::min_terms, 1);
    logic::bf_release(r);
}

// A walk reaches an implicant first through a derived link (and goes on
// only along its derived links), later again through a source link. Had it
// stopped there, choosing 1a/10 here would not reach the source d/5 of
// 19/11 and leave d/5 a point that is already covered; d/5 was then taken
// for essential and the cover had 6 terms, reported minimal, where 5 do.
TEST_F(ExactTest, AnImplicantReachedAgainThroughASourceLinkIsWalkedOnFully) {
    Problem p;
    make_points(p, 5, 0xccba2860, 0x0301878c);
    const std::vector<int> vars = first_vars(5);
    BF* r = run_exact(p, 62);
    const brute::Mask got = points_of(r->list, vars);
    EXPECT_EQ(got & p.on, p.on);
    EXPECT_EQ(got & ~(p.on | p.dcs), 0u);
    EXPECT_EQ(minimize::min_terms, 1);
    EXPECT_EQ(cost_of(r->list, vars), (brute::Cost{5, 14}));
    EXPECT_EQ(brute::minimum(5, p.on, p.dcs), (brute::Cost{5, 14}));
    logic::bf_release(r);
}

// Don't-care points only: nothing to cover, and that is proven.
TEST_F(ExactTest, OnlyDontCaresGiveAnEmptyCover) {
    Problem p;
    make_points(p, 3, 0, 0x3c);
    ASSERT_NE(p.dc, nullptr);
    BF* r = run_exact(p, 62);
    EXPECT_TRUE(logic::bf_empty(r));
    EXPECT_EQ(minimize::min_terms, 1);
    logic::bf_release(r);
    expect_pools_empty();
}

// A support of more than 128 variables does not fit the records: the driver
// takes the level-1 path, whose cover is right but not claimed minimal, and
// exact_cover called in so wide a space hands F back unclaimed.
TEST_F(ExactTest, AWideSupportTakesTheLevelOnePath) {
    space(200);
    // A.x139 + A.!x139 + B with A = x0..x69 and B = !x0.x70..x138: the
    // level-1 cover is A + B.
    std::vector<Lit> a;
    std::vector<Lit> b = {N(0)};
    for (int k = 0; k < 70; ++k) a.push_back(P(k));
    for (int k = 70; k < 139; ++k) b.push_back(P(k));
    auto cube_of = [](const std::vector<Lit>& lits) {
        Cube c = cube({});
        for (Lit l : lits) {
            c.care[l.var / 32] |= Word{1} << (l.var % 32);
            if (l.pos) c.value[l.var / 32] |= Word{1} << (l.var % 32);
        }
        return c;
    };
    std::vector<Lit> a1 = a;
    a1.push_back(P(139));
    std::vector<Lit> a0 = a;
    a0.push_back(N(139));
    Cell* c = value({cube_of(a1), cube_of(a0), cube_of(b)});
    minimize::all_min_terms = minimize::all_min_literals = 1;
    minimize::minimize_variable(c, 62, 0);
    Cubes got = read_list(c->on->list);
    std::sort(got.begin(), got.end(), [](const Cube& x, const Cube& y) { return x.care < y.care; });
    Cubes want = {cube_of(a), cube_of(b)};
    std::sort(want.begin(), want.end(), [](const Cube& x, const Cube& y) { return x.care < y.care; });
    EXPECT_EQ(got, want);
    EXPECT_EQ(c->on->flags, 62 | logic::BF_MINIMAL | logic::BF_SORTED);
    EXPECT_EQ(minimize::all_min_terms, 0);
    EXPECT_EQ(minimize::all_min_literals, 0);
    cells::cell_free(c);
    expect_pools_empty();

    space(160);
    BF* f = make_bf({cube_of(a1), cube_of(a0)});
    minimize::min_terms = minimize::min_literals = 1;
    BF* r = minimize::exact_cover(f, nullptr, 62);
    EXPECT_EQ(r, f);
    EXPECT_EQ(minimize::min_terms, 0);
    EXPECT_EQ(minimize::min_literals, 0);
    logic::bf_release(r);
    logic::bf_release(f);
    expect_pools_empty();
}

// A record that is not handed back by the end of a call ends the run. The
// record is kept where the leak checker sees it.
void* volatile held_record = nullptr;
TEST_F(ExactTest, ARecordLeftInUseIsInternalErrorTwelveHundredOne) {
    minimize::exact_reset();
    minimize::check_pools();  // none in use: nothing happens
    base::error_stream = stderr;
    EXPECT_EXIT(
        {
            held_record = minimize::pool_take(minimize::chunk_pool);
            minimize::check_pools();
        },
        ::testing::ExitedWithCode(2), "\\*\\* internal error no.  1201 \\*\\* execution aborted");
    base::error_stream = stdout;
}

// Through the driver: a proven cover gets flags 63 and both proofs; a greedy
// one keeps the level and neither proof, and the batch indicators follow.
TEST_F(ExactTest, TheDriverStoresWhatWasProven) {
    struct Case {
        int level;
        brute::Mask on;
        std::uint32_t flags;
        int all_terms;
    };
    const std::uint32_t proven = 63 | logic::BF_MINIMAL | logic::BF_SORTED | logic::BF_MIN_TERMS |
                                 logic::BF_MIN_LITERALS;
    const Case cases[] = {
        {62, 0xe7, proven, 1},
        {3, 0xe7, proven, 1},
        {2, 0xe7, 2 | logic::BF_MINIMAL | logic::BF_SORTED, 0},
    };
    for (const Case& k : cases) {
        Cell* c = value(minterms(k.on, 3));
        minimize::all_min_terms = minimize::all_min_literals = 1;
        minimize::minimize_variable(c, k.level, 0);
        EXPECT_EQ(c->on->flags, k.flags) << "level " << k.level;
        EXPECT_EQ(minimize::all_min_terms, k.all_terms) << "level " << k.level;
        EXPECT_EQ(minimize::all_min_literals, k.all_terms) << "level " << k.level;
        EXPECT_EQ(points_of(c->on->list, first_vars(3)), k.on);
        cells::cell_free(c);
    }
}

}  // namespace
