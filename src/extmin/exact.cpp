// The exact mode: every prime of ON u DC by iterated consensus, then a
// minimum cover of the ON terms by primes (the covering rows come from the
// same splitting as the irredundant cover, carried down to unate regions,
// so a set of primes meets every row exactly when it covers ON).
//
// The prime generation and the covering are this file's two steps; a
// shared exact engine of the project could replace either.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "extmin/covering.h"
#include "extmin/minimize.h"

namespace extmin {

namespace {

constexpr std::size_t PRIME_LIMIT = 20000;

// Cubes kept in one flat array, 2W words each (value words, then care).
struct Store {
    Vec<Word> w;
    Vec<char> gone;
    std::size_t size() const { return gone.size(); }
    Word* v(std::size_t i) { return &w[i * static_cast<std::size_t>(2 * W)]; }
    Word* c(std::size_t i) { return &w[i * static_cast<std::size_t>(2 * W) + static_cast<std::size_t>(W)]; }
    void add(const Word* v0, const Word* c0) {
        for (int k = 0; k < W; ++k) w.push_back(v0[k]);
        for (int k = 0; k < W; ++k) w.push_back(c0[k]);
        gone.push_back(0);
    }
};

// The consensus of a and b, when they have one (false otherwise).  With
// `outputs` false the output parts are never united (single-output primes).
bool consensus(const Word* av, const Word* ac, const Word* bv, const Word* bc, bool outputs, Word* rv,
               Word* rc) {
    int dist = 0, xw = -1;
    Word xb = 0;
    for (int w = 0; w < win; ++w) {
        const Word conf = (av[w] ^ bv[w]) & ac[w] & bc[w];
        if (conf) {
            dist += popcount(conf);
            xw = w;
            xb = conf;
        }
    }
    const bool meet = outputs_meet(ac, bc);
    // One input conflict with common outputs, or (when outputs may be
    // united) none at all.
    if (dist > 1 || (dist == 1 && !meet) || (dist == 0 && !outputs)) return false;
    for (int w = 0; w < win; ++w) {
        rc[w] = ac[w] | bc[w];
        rv[w] = av[w] | bv[w];
    }
    if (xw >= 0) {
        rc[xw] &= ~xb;
        rv[xw] &= ~xb;
    }
    for (int k = win; k < W; ++k) {
        rv[k] = 0;
        rc[k] = dist == 1 ? (ac[k] | bc[k]) : (ac[k] & bc[k]);
    }
    return !outputs_empty(rc);
}

// All primes of the cubes in l (null when there are more than the limit).
bool primes_of(const Block* l, bool outputs, Store& p, long work_limit) {
    for_cubes(l, [&](Word* v, Word* c) { p.add(v, c); });
    Word rv[MAXW], rc[MAXW];
    long work = 0;
    // Quine's iterated consensus: every pair once, new terms joining the
    // pairs as they come; contained terms leave.
    for (std::size_t j = 1; j < p.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            if (p.gone[i] || p.gone[j]) continue;
            if (++work > work_limit) return false;
            if (!consensus(p.v(i), p.c(i), p.v(j), p.c(j), outputs, rv, rc)) continue;
            bool inside = false;
            std::size_t k = 0;
            for (; k < p.size() && !inside; ++k)
                if (!p.gone[k] && cube_contains(p.v(k), p.c(k), rv, rc)) inside = true;
            work += static_cast<long>(k);
            if (inside) continue;
            work += static_cast<long>(p.size());
            for (std::size_t k = 0; k < p.size(); ++k)
                if (!p.gone[k] && cube_contains(rv, rc, p.v(k), p.c(k))) p.gone[k] = 1;
            p.add(rv, rc);
            if (p.size() > 4 * PRIME_LIMIT) {
                std::size_t live = 0;
                for (char g : p.gone) live += g ? 0 : 1;
                if (live > PRIME_LIMIT) return false;
            }
        }
    }
    return true;
}

}  // namespace

Block* minimize_exact(const Block* f, const Block* gen, const Block* d, bool single, long work,
                      const CoverLimits& lim, Stats& st) {
    Block* all = list_union(gen, d);
    Store p;
    const bool ok = primes_of(all, !single, p, work);
    logic::list_free(all);
    if (!ok) return nullptr;
    Vec<Cube> primes;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (!p.gone[i]) primes.push_back(Cube{p.v(i), p.c(i)});
    st.primes = static_cast<long>(primes.size());
    // In single-output mode a prime may still carry several outputs (from
    // terms that had them): one output each, then once more without copies.
    Block* cand_list = nullptr;
    if (single) {
        Block* pl = list_of(primes);
        cand_list = split_outputs(pl);
        logic::list_free(pl);
        Block* sorted = list_scc(cand_list);
        logic::list_free(cand_list);
        cand_list = sorted;
        primes = cube_index(cand_list);
    }
    Block* fl = const_cast<Block*>(f);
    Vec<Cube> regions = cube_index(fl);
    CoverProblem prob;
    prob.ncols = static_cast<int>(primes.size());
    covering_rows(regions, primes, d, prob);
    CoverResult res = cover_solve(prob, lim);
    // The best cover found, proven or not (every row is met: it covers ON).
    Vec<Cube> chosen;
    for (int col : res.cols) chosen.push_back(primes[static_cast<std::size_t>(col)]);
    Block* out = list_of(chosen);
    st.proven = res.proven;
    // The rows are the points of ON and the columns every prime: no cover
    // at all has fewer terms.
    if (!res.cols.empty() || prob.row_start.size() <= 1)
        st.lower_bound = res.proven ? static_cast<long>(res.cols.size()) : res.bound;
    if (cand_list) logic::list_free(cand_list);
    return out;
}

}  // namespace extmin
