// Every prime of a multi-output function, from its OFF-set.
//
// A term (c, S) lies inside ON u DC exactly when every OFF term r of every
// output j in S misses it: c keeps a literal opposite to one of r's, or j is
// left out of S.  Write the choices as vertices (one per literal a term may
// keep, two per input, and one per output it may leave out) and each pair
// (r, j) as the edge of the vertices that avoid it.  A term is then an
// implicant when its vertices meet every edge, and a prime when no vertex
// can be dropped: the primes are the minimal transversals of these edges
// that keep no variable in both values.  They are enumerated depth first
// (Murakami and Uno's minimal-transversal search): each step takes an edge
// not yet met and tries each of its vertices still allowed, keeping a
// vertex only while every vertex chosen still has an edge that it alone
// meets.
#include "extmin/primes.h"
#include <algorithm>
#include <cstdint>

namespace extmin {

namespace {

using U64 = std::uint64_t;
constexpr int MAXVW = 8;  // words of a vertex set: at most 512 vertices

inline int popcount64(U64 x) {
    return popcount(static_cast<Word>(x)) + popcount(static_cast<Word>(x >> 32));
}

struct Enumerator {
    int nv = 0;       // vertices: 2 ni literals, then no outputs
    int vw = 0;       // 64-bit words of a vertex set
    int ne = 0;       // edges
    int ew = 0;       // 64-bit words of an edge set
    Vec<U64> edge;    // per edge: its vertices (vw words)
    Vec<U64> hits;    // per vertex: the edges it meets (ew words)
    long limit = 0, work_limit = 0, work = 0;
    bool aborted = false;
    Vec<int> chosen;  // the vertices chosen, in order
    Vec<U64> cand;    // the vertices that may still be chosen
    // Per depth (number chosen): the edges no chosen vertex meets (a bit
    // set); for each chosen vertex the edges that were unmet when it was
    // chosen and that it meets (one list after the other).
    Vec<U64> uncov;
    Vec<int> arena;
    Vec<int> list_start;  // chosen[k]'s list: arena[list_start[k] .. list_start[k+1])
    Vec<int> live_end;    // its live part ends here
    struct Undo {
        int depth, k, len;
    };
    Vec<Undo> undo;
    logic::ListWriter* out = nullptr;
    long found = 0;

    U64* uncov_at(std::size_t depth) { return &uncov[depth * static_cast<std::size_t>(ew)]; }
    const U64* edge_at(int f) const { return &edge[static_cast<std::size_t>(f) * static_cast<std::size_t>(vw)]; }
    bool allowed(int u) const { return (cand[static_cast<std::size_t>(u / 64)] >> (u % 64)) & 1u; }
    void allow(int u, bool on) {
        U64& w = cand[static_cast<std::size_t>(u / 64)];
        if (on)
            w |= U64{1} << (u % 64);
        else
            w &= ~(U64{1} << (u % 64));
    }

    void emit() {
        Word v[MAXW] = {}, c[MAXW] = {};
        for (int u : chosen) {
            if (u < 2 * ni) {
                const int x = u / 2;
                c[x / 32] |= Word{1} << (x % 32);
                if (u % 2 == 0) v[x / 32] |= Word{1} << (x % 32);
            } else {
                const int j = u - 2 * ni;
                c[win + j / 32] |= Word{1} << (j % 32);
            }
        }
        if (outputs_empty(c)) return;
        put_cube(*out, v, c);
        if (++found > limit) aborted = true;
    }

    // Chooses u when every vertex chosen keeps an edge that it alone meets:
    // an edge of its list that no vertex chosen after it (nor u) meets.  The
    // edge found moves to the front of its list, where the next test looks
    // first; edges that a vertex chosen later meets move behind the live
    // part of the list until that vertex leaves.  False (nothing chosen)
    // when u would take some vertex's last edge.
    bool push(int u) {
        const int d = static_cast<int>(chosen.size());
        U64 later[MAXVW] = {};
        const bool u_out = u >= 2 * ni;
        const int uw = u / 64;
        const U64 ub = U64{1} << (u % 64);
        for (int k = d - 1; k >= 0; --k) {
            const int ck = chosen[static_cast<std::size_t>(k)];
            // Two outputs never meet the same edge.
            if (!(u_out && ck >= 2 * ni)) {
                bool kept = false;
                const int b0 = list_start[static_cast<std::size_t>(k)];
                int& len = live_end[static_cast<std::size_t>(k)];
                for (int t = b0; t < len;) {
                    ++work;
                    const U64* ge = edge_at(arena[static_cast<std::size_t>(t)]);
                    U64 x = 0;
                    for (int w = 0; w < vw; ++w) x |= ge[w] & later[w];
                    if (x) {
                        undo.push_back(Undo{d, k, len});
                        std::swap(arena[static_cast<std::size_t>(t)], arena[static_cast<std::size_t>(--len)]);
                        continue;
                    }
                    if (!(ge[uw] & ub)) {
                        std::swap(arena[static_cast<std::size_t>(t)], arena[static_cast<std::size_t>(b0)]);
                        kept = true;
                        break;
                    }
                    ++t;
                }
                if (!kept) return false;
            }
            later[ck / 64] |= U64{1} << (ck % 64);
        }
        const U64* hu = &hits[static_cast<std::size_t>(u) * static_cast<std::size_t>(ew)];
        const U64* un = uncov_at(static_cast<std::size_t>(d));
        U64* nu = uncov_at(static_cast<std::size_t>(d) + 1);
        for (int w = 0; w < ew; ++w) {
            nu[w] = un[w] & ~hu[w];
            for (U64 b = un[w] & hu[w]; b; b &= b - 1) arena.push_back(w * 64 + __builtin_ctzll(b));
        }
        work += ew;
        live_end.push_back(static_cast<int>(arena.size()));
        list_start.push_back(static_cast<int>(arena.size()));
        chosen.push_back(u);
        return true;
    }
    void pop() {
        chosen.pop_back();
        list_start.pop_back();
        live_end.pop_back();
        arena.resize(static_cast<std::size_t>(list_start.back()));
        // Edges moved away while this many were chosen come back.
        const int d = static_cast<int>(chosen.size()) + 1;
        while (!undo.empty() && undo.back().depth >= d) {
            live_end[static_cast<std::size_t>(undo.back().k)] = undo.back().len;
            undo.pop_back();
        }
    }

    // Chooses u and searches on (a literal shuts out the opposite one below).
    void descend(int u) {
        if (is_dead(u)) return;
        if (!push(u)) {
            dead[u / 64] |= U64{1} << (u % 64);
            return;
        }
        const int opp = u < 2 * ni ? (u ^ 1) : -1;
        const bool was = opp >= 0 && allowed(opp);
        if (opp >= 0) allow(opp, false);
        search();
        if (opp >= 0) allow(opp, was);
        pop();
    }

    // A vertex that cannot be chosen at a node cannot be chosen anywhere
    // below it either (the edges that a chosen vertex alone meets only
    // become fewer as more are chosen): it is dead there.
    U64 dead[MAXVW] = {};
    bool is_dead(int u) const { return (dead[u / 64] >> (u % 64)) & 1u; }
    // Scratch of the nodes on the path, in stack order: the vertices each
    // tries and the candidates each saved.
    Vec<int> scratch;
    Vec<U64> saved_cand;

    void search() {
        U64 dead_before[MAXVW];
        for (int w = 0; w < vw; ++w) dead_before[w] = dead[w];
        search_node();
        for (int w = 0; w < vw; ++w) dead[w] = dead_before[w];
    }

    void search_node() {
        if (aborted) return;
        if (++work > work_limit) {
            aborted = true;
            return;
        }
        const U64* un = uncov_at(chosen.size());
        // The edge not yet met with the fewest vertices still allowed.
        int f = -1, fbest = 1 << 30;
        for (int w = 0; w < ew && fbest > 1; ++w)
            for (U64 b = un[w]; b; b &= b - 1) {
                const int g = w * 64 + __builtin_ctzll(b);
                const U64* ge = edge_at(g);
                // Its allowed vertices, counted only while fewer than the
                // best; none alive: nothing below meets the edge.
                int n = 0;
                U64 live = 0;
                for (int k = 0; k < vw; ++k) {
                    const U64 a = ge[k] & cand[static_cast<std::size_t>(k)];
                    live |= a & ~dead[k];
                    for (U64 x = a; x && n < fbest; x &= x - 1) ++n;
                }
                ++work;
                if (!live) return;
                if (n < fbest) {
                    fbest = n;
                    f = g;
                    if (n <= 1) break;
                }
            }
        if (f < 0) {
            emit();
            return;
        }
        if (fbest == 0) return;
        if (fbest == 1) {
            // Every edge with one vertex allowed forces that vertex: all of
            // them are chosen at once.
            const std::size_t base = scratch.size();
            for (int w = 0; w < ew; ++w)
                for (U64 b = un[w]; b; b &= b - 1) {
                    const U64* ge = edge_at(w * 64 + __builtin_ctzll(b));
                    int n = 0, u = -1;
                    for (int k = 0; k < vw && n < 2; ++k) {
                        const U64 x = ge[k] & cand[static_cast<std::size_t>(k)];
                        if (!x) continue;
                        u = k * 64 + __builtin_ctzll(x);
                        n += (x & (x - 1)) ? 2 : 1;
                    }
                    ++work;
                    if (n == 0) {
                        scratch.resize(base);
                        return;
                    }
                    if (n == 1) scratch.push_back(u);
                }
            std::sort(scratch.begin() + static_cast<long>(base), scratch.end());
            scratch.erase(std::unique(scratch.begin() + static_cast<long>(base), scratch.end()), scratch.end());
            const std::size_t cbase = saved_cand.size();
            saved_cand.insert(saved_cand.end(), cand.begin(), cand.end());
            std::size_t pushed = 0;
            bool ok = true;
            for (std::size_t i = base; i < scratch.size(); ++i) {
                const int u = scratch[i];
                // Both values of a variable forced: no prime here.
                if (!allowed(u) || is_dead(u) || !push(u)) {
                    ok = false;
                    break;
                }
                ++pushed;
                allow(u, false);
                if (u < 2 * ni) allow(u ^ 1, false);
            }
            if (ok) search();
            while (pushed-- > 0) pop();
            std::copy(saved_cand.begin() + static_cast<long>(cbase), saved_cand.end(), cand.begin());
            saved_cand.resize(cbase);
            scratch.resize(base);
            return;
        }
        // Its vertices leave the candidates; each is tried in turn and joins
        // them again after its turn.
        const U64* fe = edge_at(f);
        const std::size_t base = scratch.size();
        for (int w = 0; w < vw; ++w)
            for (U64 b = fe[w] & cand[static_cast<std::size_t>(w)]; b; b &= b - 1) scratch.push_back(w * 64 + __builtin_ctzll(b));
        const std::size_t end = scratch.size();
        for (std::size_t i = base; i < end; ++i) allow(scratch[i], false);
        for (std::size_t i = base; i < end; ++i) {
            const int u = scratch[i];
            descend(u);
            if (aborted) return;
            allow(u, true);
        }
        scratch.resize(base);
    }
};

}  // namespace

Block* primes_from_offset(const Block* r, long limit, long work_limit, long* used) {
    if (used) *used = 0;
    Enumerator e;
    e.nv = 2 * ni + no;
    e.vw = (e.nv + 63) / 64;
    if (e.vw > MAXVW) return nullptr;
    // The edges: one per OFF term and output, output by output.  An edge
    // holding another edge (of the same output: each holds one output) is
    // met with it and left out; of equal edges the first stays.  The edges
    // are tried smallest first against those kept (a larger edge is never
    // inside a smaller one), and the kept ones keep the order of the OFF
    // terms.
    const std::size_t vw = static_cast<std::size_t>(e.vw);
    Vec<U64> all;     // the edges of one output, vw words each
    Vec<int> size, order, kept;
    // The comparisons count as steps of the search: a large OFF-set gives up
    // here already.
    long work = 0;
    for (int j = 0; j < no; ++j) {
        all.clear();
        size.clear();
        for_cubes(r, [&](Word* v, Word* c) {
            if (!has_output(c, j)) return;
            const std::size_t at = all.size();
            all.resize(at + vw, 0);
            int n = 1;
            for (int x = 0; x < ni; ++x) {
                const Word bit = Word{1} << (x % 32);
                if (!(c[x / 32] & bit)) continue;
                const int u = 2 * x + ((v[x / 32] & bit) ? 1 : 0);
                all[at + static_cast<std::size_t>(u / 64)] |= U64{1} << (u % 64);
                ++n;
            }
            const int u = 2 * ni + j;
            all[at + static_cast<std::size_t>(u / 64)] |= U64{1} << (u % 64);
            size.push_back(n);
        });
        const int n = static_cast<int>(size.size());
        order.resize(static_cast<std::size_t>(n));
        for (int g = 0; g < n; ++g) order[static_cast<std::size_t>(g)] = g;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return size[static_cast<std::size_t>(a)] < size[static_cast<std::size_t>(b)]; });
        kept.clear();
        for (int g : order) {
            const U64* ge = &all[static_cast<std::size_t>(g) * vw];
            work += static_cast<long>(kept.size()) + 1;
            if (work > work_limit) {
                if (used) *used = work;
                return nullptr;
            }
            bool inside = false;
            for (int k : kept) {
                const U64* ke = &all[static_cast<std::size_t>(k) * vw];
                U64 x = 0;
                for (std::size_t w = 0; w < vw; ++w) x |= ke[w] & ~ge[w];
                if (!x) {
                    inside = true;
                    break;
                }
            }
            if (!inside) kept.push_back(g);
        }
        std::sort(kept.begin(), kept.end());
        for (int g : kept) {
            const U64* ge = &all[static_cast<std::size_t>(g) * vw];
            e.edge.insert(e.edge.end(), ge, ge + vw);
            ++e.ne;
        }
    }
    logic::ListWriter out;
    if (e.ne == 0) {
        // No OFF point: the universal term feeds every output.
        Word v[MAXW] = {}, c[MAXW] = {};
        put_cube(out, v, c);
        if (used) *used = work;
        return out.finish();
    }
    e.ew = (e.ne + 63) / 64;
    e.hits.assign(static_cast<std::size_t>(e.nv) * static_cast<std::size_t>(e.ew), 0);
    for (int f = 0; f < e.ne; ++f)
        for (int w = 0; w < e.vw; ++w)
            for (U64 b = e.edge[static_cast<std::size_t>(f) * static_cast<std::size_t>(e.vw) + static_cast<std::size_t>(w)]; b;
                 b &= b - 1) {
                const int u = w * 64 + __builtin_ctzll(b);
                e.hits[static_cast<std::size_t>(u) * static_cast<std::size_t>(e.ew) + static_cast<std::size_t>(f / 64)] |=
                    U64{1} << (f % 64);
            }
    const std::size_t layers = static_cast<std::size_t>(e.nv + 2);
    e.uncov.assign(layers * static_cast<std::size_t>(e.ew), 0);
    e.list_start.push_back(0);
    for (int f = 0; f < e.ne; ++f) e.uncov[static_cast<std::size_t>(f / 64)] |= U64{1} << (f % 64);
    e.cand.assign(static_cast<std::size_t>(e.vw), 0);
    for (int u = 0; u < e.nv; ++u) e.allow(u, true);
    e.limit = limit;
    e.work_limit = work_limit;
    e.work = work;
    e.out = &out;
    e.search();
    if (used) *used = e.work;
    Block* res = out.finish();
    if (e.aborted) {
        logic::list_free(res);
        return nullptr;
    }
    return res;
}

}  // namespace extmin
