// Helpers of the exact minimizer's tests: random small functions with and
// without don't-cares as the driver hands them over (ON-set, don't-care
// set), their exhaustive answers, and reading results back as point sets.
#pragma once
#include <random>
#include <vector>

#include "brute.h"
#include "min_support.h"
#include "minimize/exact.h"

namespace mt {

// The points of a list over the variables (at most 6) as a mask.
inline brute::Mask points_of(const Block* l, const std::vector<int>& vars) {
    const std::vector<bool> t = truth(l, vars);
    brute::Mask m = 0;
    for (std::size_t p = 0; p < t.size(); ++p)
        if (t[p]) m |= brute::Mask{1} << p;
    return m;
}

// A cube of the engine as a cube over the test variables 0..n-1.
inline brute::Cube as_brute(const Word* value, const Word* care, const std::vector<int>& vars) {
    unsigned c = 0;
    unsigned v = 0;
    for (std::size_t k = 0; k < vars.size(); ++k) {
        const Word bit = Word{1} << (vars[k] % 32);
        if (care[vars[k] / 32] & bit) c |= 1u << k;
        if (value[vars[k] / 32] & bit) v |= 1u << k;
    }
    const int n = static_cast<int>(vars.size());
    return brute::Cube{c, v, brute::cube_points(n, c, v), std::popcount(c)};
}

inline std::vector<brute::Cube> brute_list(const Block* l, const std::vector<int>& vars) {
    std::vector<brute::Cube> s;
    const int W = logic::nwords;
    for (; l; l = l->next)
        for (Word i = 0; i < l->count; ++i) s.push_back(as_brute(l->value + i * W, l->care + i * W, vars));
    return s;
}

inline brute::Cost cost_of(const Block* l, const std::vector<int>& vars) {
    brute::Cost c{0, 0};
    for (const brute::Cube& x : brute_list(l, vars)) {
        ++c.terms;
        c.literals += x.literals;
    }
    return c;
}

// A random set of points of the variables, one cube per point, each point
// taken with the given probability: truth tables with cyclic cores.
inline Cubes random_points(std::mt19937& rng, const std::vector<int>& vars, double density) {
    std::bernoulli_distribution take(density);
    Cubes s;
    for (std::uint32_t m = 0; m < (1u << vars.size()); ++m) {
        if (!take(rng)) continue;
        Cube c = cube({});
        for (std::size_t k = 0; k < vars.size(); ++k) {
            const Word bit = Word{1} << (vars[k] % 32);
            c.care[vars[k] / 32] |= bit;
            if (m & (1u << k)) c.value[vars[k] / 32] |= bit;
        }
        s.push_back(c);
    }
    return s;
}

// A function as exact_cover gets it: the ON-set F and the don't-care set DC
// (null when there is none), with their point sets.
struct Problem {
    BF* f = nullptr;
    BF* dc = nullptr;
    brute::Mask on = 0;
    brute::Mask dcs = 0;
    Problem() = default;
    Problem(const Problem&) = delete;
    Problem& operator=(const Problem&) = delete;
    ~Problem() {
        logic::bf_release(f);
        logic::bf_release(dc);
    }
};

// F minus D as the ON-set and D as the don't-care set.
inline void make_problem(Problem& p, const Cubes& f, const Cubes& d, const std::vector<int>& vars) {
    BF* fb = make_bf(f);
    BF* db = make_bf(d);
    p.f = logic::bf_and_not(fb, db);
    if (!d.empty() && !logic::bf_empty(db)) p.dc = logic::bf_addref(db);
    logic::bf_release(fb);
    logic::bf_release(db);
    p.on = points_of(p.f->list, vars);
    p.dcs = p.dc ? points_of(p.dc->list, vars) & ~p.on : 0;
}

// The exact minimizer at a level, as the driver runs it.
inline BF* run_exact(const Problem& p, int level) {
    minimize::max_depth = level - 1;
    minimize::literal_depth = level - 2;
    minimize::min_terms = minimize::min_literals = 1;
    return minimize::exact_cover(p.f, p.dc, level);
}

// Every record of the exact minimizer is back in the heap.
inline void expect_pools_empty() {
    EXPECT_EQ(minimize::exact_records_in_use(), 0);
    EXPECT_EQ(minimize::implicant_pool.free_list, nullptr);
    EXPECT_EQ(minimize::chunk_pool.free_list, nullptr);
    EXPECT_EQ(minimize::node_pool.free_list, nullptr);
    EXPECT_EQ(minimize::column_pool.free_list, nullptr);
}

}  // namespace mt
