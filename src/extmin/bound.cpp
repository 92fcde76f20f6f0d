// The lower bound by a set of pairwise incompatible ON points.
#include "extmin/bound.h"
#include <algorithm>
#include <cstdint>
#include "extmin/unate.h"

namespace extmin {

namespace {

// The OFF-set is built for the pair tests while it stays below this.
constexpr long OFF_BUDGET = 200000;
// Points of their own taken from each term and output of the cover.
constexpr int OWN_POINTS = 4;
// The candidates compared in pairs at most.
constexpr std::size_t MAX_CANDIDATES = 6000;

// A point: every input fixed, one output.
struct Point {
    Word v[MAXW];
    int out;
};

// The cube holding the input part of p and the output out.
void point_cube(const Word* pv, int out, Word* v, Word* c) {
    for (int w = 0; w < W; ++w) v[w] = c[w] = 0;
    for (int x = 0; x < ni; ++x) c[x / 32] |= Word{1} << (x % 32);
    for (int w = 0; w < win; ++w) v[w] = pv[w] & c[w];
    for (int k = 0; k < wout; ++k) c[win + k] = out_mask[k];
    c[win + out / 32] &= ~(Word{1} << (out % 32));
}

// Every term of `terms` but the i-th, and the don't-cares.
Block* others_of(const Vec<Cube>& terms, std::size_t i, const Block* dc) {
    logic::ListWriter rest;
    for (std::size_t k = 0; k < terms.size(); ++k)
        if (k != i) put_cube(rest, terms[k].v, terms[k].c);
    Block* others = rest.finish();
    if (dc) logic::list_append(others, dc);
    return others;
}

// The cubes of l with output j, each with its consensus with the input
// cube of t where they clash in one input: the points of t outside them
// all lie in no implicant of output j other than those inside t (when l
// is the rest of a cover and the don't-cares).
Block* with_consensus(const Block* l, const Cube& t, int j) {
    logic::ListWriter out;
    for_cubes(l, [&](Word* v, Word* c) {
        if (!has_output(c, j)) return;
        put_cube_for_output(out, v, c, j);
        int dist = 0, xw = 0;
        Word xb = 0;
        for (int w = 0; w < win && dist < 2; ++w) {
            const Word conf = (v[w] ^ t.v[w]) & c[w] & t.c[w];
            if (conf) {
                dist += popcount(conf);
                xw = w;
                xb = conf;
            }
        }
        if (dist != 1) return;
        Word rv[MAXW], rc[MAXW];
        copy_cube(rv, rc, v, c);
        for (int w = 0; w < win; ++w) {
            rc[w] = c[w] | t.c[w];
            rv[w] = (v[w] & c[w]) | (t.v[w] & t.c[w]);
        }
        rc[xw] &= ~xb;
        rv[xw] &= ~xb;
        put_cube_for_output(out, rv, rc, j);
    });
    return out.finish();
}

// Points of term i of `terms` that no other term and no don't-care
// covers, for each of its outputs: corners of up to OWN_POINTS cubes of
// what the others leave of it (or one point the tautology test finds).
// Where the term has points that no other implicant holds (it is an
// essential prime), those are taken: they are incompatible with every
// point outside the term.
void own_points(const Vec<Cube>& terms, std::size_t i, const Block* dc, Vec<Point>& out) {
    const Cube& t = terms[i];
    Block* others = others_of(terms, i, dc);
    for (int j = 0; j < no; ++j) {
        if (!has_output(t.c, j)) continue;
        Word qv[MAXW], qc[MAXW];
        copy_cube_for_output(qv, qc, t.v, t.c, j);
        Block* wide = with_consensus(others, t, j);
        Block* g = cofactor(wide, qv, qc);
        logic::list_free(wide);
        if (tautology(g)) {
            logic::list_free(g);
            g = cofactor(others, qv, qc);
        }
        Block* miss = complement_inputs(g, 64L * OWN_POINTS + 64);
        if (miss) {
            int n = 0;
            for_cubes(miss, [&](Word* v, Word* c) {
                if (n >= OWN_POINTS) return;
                ++n;
                // Two corners of the cube: free inputs 0, and free inputs 1.
                for (int corner = 0; corner < 2; ++corner) {
                    Point p;
                    for (int w = 0; w < win; ++w) {
                        const Word fixed = t.c[w] | c[w];
                        const Word free = corner ? ~fixed : 0;
                        p.v[w] = (t.v[w] & t.c[w]) | (v[w] & c[w] & ~t.c[w]) | free;
                    }
                    if (win > 0 && ni % 32) p.v[win - 1] &= (Word{1} << (ni % 32)) - 1;
                    p.out = j;
                    out.push_back(p);
                }
            });
            logic::list_free(miss);
        } else {
            Witness wit;
            if (!tautology(g, &wit)) {
                Point p;
                for (int w = 0; w < win; ++w) p.v[w] = (wit.v[w] & ~t.c[w]) | (t.v[w] & t.c[w]);
                p.out = j;
                out.push_back(p);
            }
        }
        logic::list_free(g);
    }
    logic::list_free(others);
}

// Whether one term can cover both points: the smallest cube holding them
// lies in ON u DC (no OFF term meets it, when the OFF-set is known).
struct PairTest {
    const Block* on_dc;
    bool single;
    Vec<Cube> off;
    bool have_off = false;
    Vec<Vec<int>> by_output;  // the OFF terms of each output

    bool compatible(const Point& p, const Point& q) const {
        if (single && p.out != q.out) return false;  // no term feeds both
        Word sv[MAXW], sc[MAXW], qv[MAXW], qc[MAXW];
        point_cube(p.v, p.out, sv, sc);
        point_cube(q.v, q.out, qv, qc);
        supercube_into(sv, sc, qv, qc);
        if (!have_off) return cube_covered(on_dc, sv, sc);
        for (int j : {p.out, q.out}) {
            for (int k : by_output[static_cast<std::size_t>(j)])
                if (inputs_meet(off[static_cast<std::size_t>(k)].v, off[static_cast<std::size_t>(k)].c, sv, sc))
                    return false;
            if (q.out == p.out) break;
        }
        return true;
    }

    void index_off(Block* r) {
        off = cube_index(r);
        have_off = true;
        by_output.assign(static_cast<std::size_t>(no), {});
        for (std::size_t k = 0; k < off.size(); ++k)
            for (int j = 0; j < no; ++j)
                if (has_output(off[k].c, j)) by_output[static_cast<std::size_t>(j)].push_back(static_cast<int>(k));
    }
};

// Rounds of swaps at most.
constexpr int SWAP_ROUNDS = 20;

// Grows a set of pairwise incompatible candidates (in[x] set) by swaps:
// a member leaves for two candidates that are incompatible with each other
// and with every other member; a candidate incompatible with every member
// joins.  adj holds the compatible pairs (nw words a row).  The gain.
long swaps(const Vec<std::uint64_t>& adj, std::size_t nw, Vec<char>& in) {
    const std::size_t n = in.size();
    auto compat = [&](std::size_t a, std::size_t b) { return (adj[a * nw + b / 64] >> (b % 64) & 1) != 0; };
    // For every candidate, the members compatible with it.
    Vec<int> tight(n, 0);
    for (std::size_t x = 0; x < n; ++x)
        for (std::size_t v = 0; v < n; ++v)
            if (in[v] && compat(x, v)) ++tight[x];
    long gain = 0;
    auto join = [&](std::size_t a) {
        in[a] = 1;
        for (std::size_t x = 0; x < n; ++x)
            if (compat(x, a)) ++tight[x];
    };
    for (std::size_t x = 0; x < n; ++x)
        if (!in[x] && tight[x] == 0) {
            join(x);
            ++gain;
        }
    bool better = true;
    for (int round = 0; round < SWAP_ROUNDS && better; ++round) {
        better = false;
        for (std::size_t v = 0; v < n; ++v) {
            if (!in[v]) continue;
            Vec<std::size_t> only;
            for (std::size_t x = 0; x < n; ++x)
                if (!in[x] && tight[x] == 1 && compat(x, v)) only.push_back(x);
            std::size_t a = n, b = n;
            for (std::size_t i = 0; i < only.size() && a == n; ++i)
                for (std::size_t k = i + 1; k < only.size(); ++k)
                    if (!compat(only[i], only[k])) {
                        a = only[i];
                        b = only[k];
                        break;
                    }
            if (a == n) continue;
            in[v] = 0;
            for (std::size_t x = 0; x < n; ++x)
                if (compat(x, v)) --tight[x];
            join(a);
            join(b);
            ++gain;
            for (std::size_t x = 0; x < n; ++x)
                if (!in[x] && tight[x] == 0) {
                    join(x);
                    ++gain;
                }
            better = true;
        }
    }
    return gain;
}

}  // namespace

long cover_lower_bound(const Block* on, const Block* dc, const Block* cover, bool single, long checks) {
    if (!on || on->count == 0) return 0;
    Block* on_dc = list_union(on, dc);
    // Candidates: points that only it covers from every term and output of
    // the cover, then one from every ON term (free inputs 0, the first
    // output where the point is no don't-care).
    // As many as the checks can compare in every pair: the first point of
    // every term and output before the second of any.
    std::size_t room = 1;
    while (room < MAX_CANDIDATES && static_cast<long>(room * room / 2) < checks) ++room;
    Vec<Point> cands;
    {
        Block* copy = logic::list_copy(cover);
        Vec<Cube> terms = cube_index(copy);
        Vec<Vec<Point>> own(terms.size());
        for (std::size_t i = 0; i < terms.size(); ++i) own_points(terms, i, dc, own[i]);
        logic::list_free(copy);
        for (std::size_t k = 0, added = 1; added && cands.size() < room; ++k) {
            added = 0;
            for (std::size_t i = 0; i < own.size() && cands.size() < room; ++i)
                if (k < own[i].size()) {
                    cands.push_back(own[i][k]);
                    added = 1;
                }
        }
    }
    Word pv[MAXW], pc[MAXW];
    for_cubes(on, [&](Word* v, Word* c) {
        if (cands.size() >= room) return;
        Point p;
        for (int w = 0; w < win; ++w) p.v[w] = v[w] & c[w];
        // (A point where a don't-care meets ON needs no term.)
        for (int j = 0; j < no; ++j) {
            if (!has_output(c, j)) continue;
            point_cube(p.v, j, pv, pc);
            if (dc && cube_covered(dc, pv, pc)) continue;
            p.out = j;
            cands.push_back(p);
            break;
        }
    });
    PairTest test{on_dc, single, {}, false, {}};
    Block* off = offset(on_dc, OFF_BUDGET);
    if (off) test.index_off(off);
    // The graph of compatible pairs, as far as the checks reach.
    const std::size_t n = cands.size();
    const std::size_t nw = (n + 63) / 64;
    Vec<std::uint64_t> adj(n * nw, 0);
    std::size_t upto = n;  // candidates [0, upto) have every pair tested
    for (std::size_t a = 0; a < n && upto == n; ++a)
        for (std::size_t b = 0; b < a; ++b) {
            if (--checks < 0) {
                upto = a;
                break;
            }
            if (test.compatible(cands[a], cands[b])) {
                adj[a * nw + b / 64] |= std::uint64_t{1} << (b % 64);
                adj[b * nw + a / 64] |= std::uint64_t{1} << (a % 64);
            }
        }
    if (off) logic::list_free(off);
    logic::list_free(on_dc);
    // Greedy: the candidate compatible with fewest of those still open
    // joins; it and every candidate compatible with it leave.
    auto compatible = [&](std::size_t a, std::size_t b) { return (adj[a * nw + b / 64] >> (b % 64) & 1) != 0; };
    Vec<long> degree(upto, 0);
    for (std::size_t a = 0; a < upto; ++a)
        for (std::size_t b = 0; b < upto; ++b)
            if (b != a && compatible(a, b)) ++degree[a];
    Vec<char> in;
    const long chosen = greedy_apart(upto, compatible, std::move(degree), in);
    return chosen + swaps(adj, nw, in);
}

}  // namespace extmin
