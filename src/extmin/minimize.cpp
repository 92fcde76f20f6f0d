// The heuristic loop: expand every term to a prime against the OFF-set,
// keep an irredundant subset, reduce the terms to make room, and repeat
// while the cover shrinks; then try a last reduction of every term on its
// own before giving up (Brayton et al., 1984).
#include "extmin/minimize.h"
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include "extmin/covering.h"
#include "extmin/pla.h"
#include "extmin/unate.h"
#include "extmin/primes.h"
#include "extmin/primecover.h"
#include "extmin/quick_bound.h"

namespace extmin {

namespace {

// The OFF-set is built while it takes fewer steps and terms than this.
constexpr long OFFSET_BUDGET = 600000;
// The listing of every prime gives up beyond this many primes or steps (the
// default mode stays within a second or so; the exact mode may take longer).
constexpr long PRIME_LIMIT = 100000;
constexpr long PRIME_WORK = 150000000;
constexpr long EXACT_PRIME_LIMIT = 400000;
constexpr long EXACT_PRIME_WORK = 2000000000;
// Processor time of the covering search in exact mode.
constexpr double EXACT_SECONDS = 20;
// The loop of reduce, expand and irredundant starts again from other first
// orders while its passes have taken fewer steps than this.
constexpr long LOOP_STEPS = 20000000;
// The words of terms that the tautology tests and reductions up to the end
// of the loop may visit in all (see unate_bound).
constexpr long LOOP_WORK = 100000000;
// The cube comparisons of the prime search after the loop, in the default
// mode, for a result of at most 300 terms.
constexpr long SMALL_EXACT_WORK = 40000000;
// The quick lower bound after the first irredundant cover compares at most
// this many pairs of points.
constexpr long QUICK_CHECKS = 600000;
// The restarts from other first orders end after this many in a row that
// found nothing better.
constexpr int NO_GAIN_RESTARTS = 2;
// The covering search of the default mode visits at most this many cells
// of covering rows.
constexpr long COVER_CELLS = 5000000;

bool dead(const Cube& c) { return c.c[0] == 0 && c.v[0] == ~Word{0}; }

// The cofactor by p of the cubes of a (all but a[skip]) and of d.
Block* cofactor_skip(const Vec<Cube>& a, std::size_t skip, const Block* d, const Word* pv, const Word* pc) {
    logic::ListWriter out;
    auto add = [&](const Word* v, const Word* c) {
        if (c[0] == 0 && v[0] == ~Word{0}) return;
        if (!cubes_meet(v, c, pv, pc)) return;
        const int off = static_cast<int>(out.slot()) * W;
        Word* rv = out.tail->value + off;
        Word* rc = out.tail->care + off;
        for (int w = 0; w < W; ++w) {
            rc[w] = c[w] & ~pc[w];
            rv[w] = v[w] & ~pc[w];
        }
    };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i != skip) add(a[i].v, a[i].c);
    if (d) for_cubes(d, [&](Word* v, Word* c) { add(v, c); });
    return out.finish();
}

// Column counts in the positional view (two parts per input, one per
// output), and the weight of a cube: the sum of the counts of its parts.
struct Columns {
    Vec<int> one, zero, out;
};
Columns columns_of(const Vec<Cube>& q) {
    Columns k;
    k.one.assign(static_cast<std::size_t>(ni), 0);
    k.zero.assign(static_cast<std::size_t>(ni), 0);
    k.out.assign(static_cast<std::size_t>(no), 0);
    for (const Cube& c : q) {
        if (dead(c)) continue;
        for (int x = 0; x < ni; ++x) {
            const Word bit = Word{1} << (x % 32);
            const bool care = c.c[x / 32] & bit;
            const bool val = c.v[x / 32] & bit;
            if (!care || val) ++k.one[static_cast<std::size_t>(x)];
            if (!care || !val) ++k.zero[static_cast<std::size_t>(x)];
        }
        for (int j = 0; j < no; ++j)
            if (has_output(c.c, j)) ++k.out[static_cast<std::size_t>(j)];
    }
    return k;
}
long weight_of(const Columns& k, const Cube& c) {
    long s = 0;
    for (int x = 0; x < ni; ++x) {
        const Word bit = Word{1} << (x % 32);
        const bool care = c.c[x / 32] & bit;
        const bool val = c.v[x / 32] & bit;
        if (!care || val) s += k.one[static_cast<std::size_t>(x)];
        if (!care || !val) s += k.zero[static_cast<std::size_t>(x)];
    }
    for (int j = 0; j < no; ++j)
        if (has_output(c.c, j)) s += k.out[static_cast<std::size_t>(j)];
    return s;
}
Vec<int> order_by_weight(const Vec<Cube>& q, bool ascending) {
    Columns k = columns_of(q);
    Vec<long> wt(q.size());
    Vec<int> ord(q.size());
    for (std::size_t i = 0; i < q.size(); ++i) {
        wt[i] = weight_of(k, q[i]);
        ord[i] = static_cast<int>(i);
    }
    std::stable_sort(ord.begin(), ord.end(), [&](int a, int b) {
        return ascending ? wt[static_cast<std::size_t>(a)] < wt[static_cast<std::size_t>(b)]
                         : wt[static_cast<std::size_t>(a)] > wt[static_cast<std::size_t>(b)];
    });
    return ord;
}

// ---- expand ----

struct Expander {
    Vec<Cube> f;          // the terms
    Vec<char> covered;    // covered by a term expanded earlier
    Vec<Cube> r;          // the OFF-set
    const Block* on_dc = nullptr;  // without an OFF-set: ON u DC
    bool raise_outputs = true;

    // The cube being expanded and its parts not yet decided.
    Word cv[MAXW], cc[MAXW];
    Word free_in[MAXW], free_out[MAXW];
    Vec<int> active;  // OFF terms that still constrain the cube

    // -1: the row can no longer meet the cube; else the number of free
    // input variables on which it conflicts with the cube (in fcw), and in
    // oc whether the output sets are disjoint (free outputs that would
    // end that in ofw).
    // (The count stops at 2: only 0, 1 and more matter.)
    int status(const Cube& q, Word* fcw, Word* ofw, bool& oc) const {
        Word any = 0;
        bool more = false;
        for (int w = 0; w < win; ++w) {
            const Word conf = (q.v[w] ^ cv[w]) & q.c[w] & cc[w];
            if (conf & ~free_in[w]) return -1;
            fcw[w] = conf;
            if (conf && (any || (conf & (conf - 1)))) more = true;
            any |= conf;
        }
        const int n = more ? 2 : any ? 1 : 0;
        oc = !outputs_meet(q.c, cc);
        if (oc) {
            Word any = 0;
            for (int k = 0; k < wout; ++k) {
                ofw[k] = ~q.c[win + k] & out_mask[k] & free_out[k];
                any |= ofw[k];
            }
            if (!any) return -1;
        }
        return n;
    }

    void raise_in(const Word* bits) {
        for (int w = 0; w < win; ++w) {
            cc[w] &= ~bits[w];
            cv[w] &= ~bits[w];
            free_in[w] &= ~bits[w];
        }
    }
    void raise_out(const Word* bits) {
        for (int k = 0; k < wout; ++k) {
            cc[win + k] &= ~bits[k];
            free_out[k] &= ~bits[k];
        }
    }

    // Lowers what some row leaves no choice about, drops rows that can no
    // longer meet the cube, then raises every free part no row depends on.
    void settle() {
        Word fcw[MAXW], ofw[MAXW];
        bool oc = false;
        for (bool changed = true; changed;) {
            changed = false;
            std::size_t k = 0;
            for (std::size_t t = 0; t < active.size(); ++t) {
                const int n = status(r[static_cast<std::size_t>(active[t])], fcw, ofw, oc);
                if (n < 0) continue;
                if (!oc && n == 1) {
                    for (int w = 0; w < win; ++w) free_in[w] &= ~fcw[w];
                    changed = true;
                    continue;
                }
                if (oc && n == 0) {
                    for (int q = 0; q < wout; ++q) free_out[q] &= ~ofw[q];
                    changed = true;
                    continue;
                }
                active[k++] = active[t];
            }
            active.resize(k);
        }
        Word blk_in[MAXW] = {}, blk_out[MAXW] = {};
        for (int t : active) {
            status(r[static_cast<std::size_t>(t)], fcw, ofw, oc);
            for (int w = 0; w < win; ++w) blk_in[w] |= fcw[w];
            if (oc)
                for (int q = 0; q < wout; ++q) blk_out[q] |= ofw[q];
        }
        Word up[MAXW];
        for (int w = 0; w < win; ++w) up[w] = free_in[w] & ~blk_in[w];
        raise_in(up);
        for (int q = 0; q < wout; ++q) up[q] = free_out[q] & ~blk_out[q];
        raise_out(up);
    }

    bool meets_offset(const Word* sv, const Word* sc) const {
        for (int t : active) {
            const Cube& q = r[static_cast<std::size_t>(t)];
            if (cubes_meet(sv, sc, q.v, q.c)) return true;
        }
        return false;
    }

    void mark_covered(Vec<int>& cands) {
        std::size_t k = 0;
        for (int j : cands) {
            const Cube& d = f[static_cast<std::size_t>(j)];
            if (covered[static_cast<std::size_t>(j)]) continue;
            if (cube_contains(cv, cc, d.v, d.c)) {
                covered[static_cast<std::size_t>(j)] = 1;
                continue;
            }
            cands[k++] = j;
        }
        cands.resize(k);
    }

    // Expands term i to a prime, raising towards the terms it can cover.
    void expand_one(std::size_t i) {
        copy_cube(cv, cc, f[i].v, f[i].c);
        for (int w = 0; w < win; ++w) free_in[w] = cc[w];
        for (int k = 0; k < wout; ++k) free_out[k] = raise_outputs ? cc[win + k] & out_mask[k] : 0;
        active.resize(r.size());
        for (std::size_t t = 0; t < r.size(); ++t) active[t] = static_cast<int>(t);
        Vec<int> cands;
        for (std::size_t j = 0; j < f.size(); ++j)
            if (j != i && !covered[j]) cands.push_back(static_cast<int>(j));
        settle();
        mark_covered(cands);
        Word need_in[MAXW], need_out[MAXW], sv[MAXW], sc[MAXW];
        for (;;) {
            int best = -1, best_score = 0;
            std::size_t k = 0;
            for (int j : cands) {
                const Cube& d = f[static_cast<std::size_t>(j)];
                bool ok = true;
                int score = 0;
                for (int w = 0; w < win && ok; ++w) {
                    need_in[w] = cc[w] & ~(d.c[w] & ~(d.v[w] ^ cv[w]));
                    if (need_in[w] & ~free_in[w]) ok = false;
                    score += popcount(need_in[w]);
                }
                for (int q = 0; q < wout && ok; ++q) {
                    need_out[q] = ~d.c[win + q] & cc[win + q] & out_mask[q];
                    if (need_out[q] & ~free_out[q]) ok = false;
                    score += popcount(need_out[q]);
                }
                if (!ok) continue;
                copy_cube(sv, sc, cv, cc);
                supercube_into(sv, sc, d.v, d.c);
                if (meets_offset(sv, sc)) continue;
                cands[k++] = j;
                if (best < 0 || score < best_score) {
                    best = j;
                    best_score = score;
                }
            }
            cands.resize(k);
            if (best < 0) break;
            if (cands.size() > 1) best = lookahead(cands, best);
            const Cube& d = f[static_cast<std::size_t>(best)];
            for (int w = 0; w < win; ++w) need_in[w] = cc[w] & ~(d.c[w] & ~(d.v[w] ^ cv[w]));
            for (int q = 0; q < wout; ++q) need_out[q] = ~d.c[win + q] & cc[win + q] & out_mask[q];
            raise_in(need_in);
            raise_out(need_out);
            settle();
            mark_covered(cands);
        }
        minimum_lowering();
        mark_covered(cands);
    }

    // Among the terms that can be covered, the one after whose covering
    // most of the others still can (ties: the first found best).
    int lookahead(const Vec<int>& cands, int fallback) {
        const std::size_t nc = cands.size(), nr = active.size();
        if (nc * nc * (nr + 1) > 3000000) return fallback;
        const std::size_t rw = static_cast<std::size_t>(W);
        Vec<Word> rows(nr * rw);  // per row: free conflicts, then outputs
        Vec<char> roc(nr);
        bool oc = false;
        for (std::size_t t = 0; t < nr; ++t) {
            status(r[static_cast<std::size_t>(active[t])], &rows[t * rw], &rows[t * rw + static_cast<std::size_t>(win)], oc);
            roc[t] = oc ? 1 : 0;
        }
        Vec<Word> need(nc * rw);
        for (std::size_t a = 0; a < nc; ++a) {
            const Cube& d = f[static_cast<std::size_t>(cands[a])];
            for (int w = 0; w < win; ++w) need[a * rw + static_cast<std::size_t>(w)] = cc[w] & ~(d.c[w] & ~(d.v[w] ^ cv[w]));
            for (int q = 0; q < wout; ++q)
                need[a * rw + static_cast<std::size_t>(win + q)] = ~d.c[win + q] & cc[win + q] & out_mask[q];
        }
        int best = fallback;
        long best_n = -1;
        Word nn[MAXW];
        for (std::size_t a = 0; a < nc; ++a) {
            long n = 0;
            for (std::size_t b = 0; b < nc; ++b) {
                if (a == b) continue;
                for (std::size_t w = 0; w < rw; ++w) nn[w] = need[a * rw + w] | need[b * rw + w];
                bool ok = true;
                for (std::size_t t = 0; t < nr && ok; ++t) {
                    const Word* rb = &rows[t * rw];
                    bool all_raised = true;
                    for (int w = 0; w < win; ++w)
                        if (rb[w] & ~nn[w]) all_raised = false;
                    if (!all_raised) continue;
                    if (!roc[t]) {
                        ok = false;
                        continue;
                    }
                    for (int q = 0; q < wout; ++q)
                        if (rb[win + q] & nn[win + q]) ok = false;
                }
                if (ok) ++n;
            }
            if (n > best_n) {
                best_n = n;
                best = cands[a];
            }
        }
        return best;
    }

    // No term can be covered any more: keep as few literals as block every
    // remaining OFF term (the most blocking first), raise the rest, then
    // raise any kept literal that turned out not to be needed.
    void minimum_lowering() {
        if (active.empty()) {
            raise_in(free_in);
            Word fo[MAXW];
            logic::copy_words(fo, free_out, wout);
            raise_out(fo);
            return;
        }
        const std::size_t nr = active.size();
        Vec<Word> rowbits(nr * static_cast<std::size_t>(win));
        Word ofw[MAXW];
        bool oc = false;
        for (std::size_t t = 0; t < nr; ++t)
            status(r[static_cast<std::size_t>(active[t])], &rowbits[t * static_cast<std::size_t>(win)], ofw, oc);
        Vec<char> met(nr, 0);
        std::size_t left = nr;
        Word kept[MAXW] = {};
        Vec<int> cnt(static_cast<std::size_t>(win) * 32);
        while (left > 0) {
            std::fill(cnt.begin(), cnt.end(), 0);
            for (std::size_t t = 0; t < nr; ++t) {
                if (met[t]) continue;
                const Word* b = &rowbits[t * static_cast<std::size_t>(win)];
                for (int w = 0; w < win; ++w)
                    for (Word d = b[w]; d; d &= d - 1) ++cnt[static_cast<std::size_t>(w * 32 + __builtin_ctz(d))];
            }
            int bx = -1;
            for (int x = 0; x < win * 32; ++x)
                if (cnt[static_cast<std::size_t>(x)] > 0 &&
                    (bx < 0 || cnt[static_cast<std::size_t>(x)] > cnt[static_cast<std::size_t>(bx)]))
                    bx = x;
            if (bx < 0) break;  // cannot happen: every row has a free conflict
            const Word bit = Word{1} << (bx % 32);
            kept[bx / 32] |= bit;
            for (std::size_t t = 0; t < nr; ++t)
                if (!met[t] && (rowbits[t * static_cast<std::size_t>(win) + static_cast<std::size_t>(bx / 32)] & bit)) {
                    met[t] = 1;
                    --left;
                }
        }
        // Kept literals that every row they block also has another for.
        for (int w = win - 1; w >= 0; --w)
            for (Word d = kept[w]; d; d &= d - 1) {
                const Word bit = d & (~d + 1);
                bool needed = false;
                for (std::size_t t = 0; t < nr && !needed; ++t) {
                    const Word* b = &rowbits[t * static_cast<std::size_t>(win)];
                    if (!(b[w] & bit)) continue;
                    bool other = false;
                    for (int u = 0; u < win; ++u)
                        if (b[u] & kept[u] & (u == w ? ~bit : ~Word{0})) other = true;
                    if (!other) needed = true;
                }
                if (!needed) kept[w] &= ~bit;
            }
        Word up[MAXW];
        for (int w = 0; w < win; ++w) up[w] = free_in[w] & ~kept[w];
        raise_in(up);
        Word fo[MAXW];
        logic::copy_words(fo, free_out, wout);
        raise_out(fo);
    }

    // Without an OFF-set: raise literal by literal, and add output by
    // output, while the cube stays inside ON u DC.
    void expand_by_containment(std::size_t i) {
        copy_cube(cv, cc, f[i].v, f[i].c);
        Word tv[MAXW], tc[MAXW];
        for (int w = 0; w < win; ++w)
            for (Word d = cc[w]; d; d &= d - 1) {
                const Word bit = d & (~d + 1);
                copy_cube(tv, tc, cv, cc);
                tc[w] &= ~bit;
                tv[w] &= ~bit;
                if (cube_covered(on_dc, tv, tc)) copy_cube(cv, cc, tv, tc);
            }
        if (raise_outputs)
            for (int j = 0; j < no; ++j) {
                if (has_output(cc, j)) continue;
                copy_cube_for_output(tv, tc, cv, cc, j);
                if (cube_covered(on_dc, tv, tc)) cc[win + j / 32] &= ~(Word{1} << (j % 32));
            }
        Vec<int> cands;
        for (std::size_t j = 0; j < f.size(); ++j)
            if (j != i && !covered[j]) cands.push_back(static_cast<int>(j));
        mark_covered(cands);
    }
};

}  // namespace

Block* expand(const Block* fl, const Block* rl, const Block* d, bool raise_outputs, const Block* known) {
    Expander e;
    Block* work = logic::list_copy(fl);
    e.f = cube_index(work);
    e.covered.assign(e.f.size(), 0);
    if (rl) e.r = cube_index(const_cast<Block*>(rl));
    Block* on_dc = nullptr;
    if (!rl) {
        on_dc = list_union(fl, d);
        e.on_dc = on_dc;
    }
    e.raise_outputs = raise_outputs;
    Vec<int> ord = order_by_weight(e.f, true);
    // Terms known to be prime already only cover what they contain.
    Vec<Cube> primes;
    if (known) primes = cube_index(const_cast<Block*>(known));
    auto less = [](const Cube& a, const Cube& b) { return logic::cube_compare_words(a.v, a.c, b.v, b.c, W) < 0; };
    std::sort(primes.begin(), primes.end(), less);
    logic::ListWriter out;
    for (int i : ord) {
        const std::size_t u = static_cast<std::size_t>(i);
        if (e.covered[u]) continue;
        if (!primes.empty() && std::binary_search(primes.begin(), primes.end(), e.f[u], less)) {
            copy_cube(e.cv, e.cc, e.f[u].v, e.f[u].c);
            Vec<int> cands;
            for (std::size_t j = 0; j < e.f.size(); ++j)
                if (j != u && !e.covered[j]) cands.push_back(static_cast<int>(j));
            e.mark_covered(cands);
        } else if (rl)
            e.expand_one(u);
        else
            e.expand_by_containment(u);
        e.covered[u] = 1;
        put_cube(out, e.cv, e.cc);
    }
    if (on_dc) logic::list_free(on_dc);
    logic::list_free(work);
    Block* res = out.finish();
    // Two terms may have grown into the same prime.
    Block* s = logic::list_sorted(res);
    logic::list_free(res);
    return s;
}

// ---- irredundant ----

namespace {

struct RowMaker {
    Vec<Cube> all;       // fixed terms (tag -1) and the candidates
    Vec<int> tag;        // candidate number, or -1
    int self = 0;           // the term whose region this is (-1: none)
    bool to_unate = false;  // split until no binate variable is left
    CoverProblem* prob = nullptr;
    long row_cap = 20000;

    static bool contains_inputs(const Cube& q, const Word* pv, const Word* pc) {
        for (int w = 0; w < win; ++w)
            if ((q.c[w] & ~pc[w]) | ((q.v[w] ^ pv[w]) & q.c[w])) return false;
        return true;
    }

    // The region p (inputs) x S (outputs) must be covered.
    void rec(const Word* pv, const Word* pc, Word* s, const Vec<int>& ids) {
        Vec<int> live;
        for (int id : ids) {
            const Cube& q = all[static_cast<std::size_t>(id)];
            if (!inputs_meet(q.v, q.c, pv, pc)) continue;
            bool shares = false;
            for (int k = 0; k < wout; ++k)
                if (~q.c[win + k] & s[k]) shares = true;
            if (!shares) continue;
            if (tag[static_cast<std::size_t>(id)] < 0 && contains_inputs(q, pv, pc)) {
                for (int k = 0; k < wout; ++k) s[k] &= q.c[win + k];
                continue;
            }
            live.push_back(id);
        }
        bool left = false;
        for (int k = 0; k < wout; ++k)
            if (s[k]) left = true;
        if (!left) return;
        // Outputs of the region that a single candidate holds whole.
        Word held[MAXW] = {};
        for (int id : live) {
            const Cube& q = all[static_cast<std::size_t>(id)];
            if (tag[static_cast<std::size_t>(id)] >= 0 && contains_inputs(q, pv, pc))
                for (int k = 0; k < wout; ++k) held[k] |= ~q.c[win + k] & s[k];
        }
        bool all_held = true;
        for (int k = 0; k < wout; ++k)
            if (held[k] != s[k]) all_held = false;
        int x = -1;
        if (!all_held || (to_unate && static_cast<long>(prob->row_start.size()) < row_cap)) {
            // Split on the binate free variable found in most live terms.
            Word pos[MAXW] = {}, neg[MAXW] = {};
            for (int id : live) {
                const Cube& q = all[static_cast<std::size_t>(id)];
                for (int w = 0; w < win; ++w) {
                    pos[w] |= q.c[w] & q.v[w] & ~pc[w];
                    neg[w] |= q.c[w] & ~q.v[w] & ~pc[w];
                }
            }
            int best = -1;
            Vec<int> cnt;
            for (int w = 0; w < win; ++w) {
                Word bin = pos[w] & neg[w];
                for (; bin; bin &= bin - 1) {
                    const Word bit = bin & (~bin + 1);
                    int n = 0;
                    for (int id : live)
                        if (all[static_cast<std::size_t>(id)].c[w] & bit) ++n;
                    if (n > best) {
                        best = n;
                        x = w * 32 + __builtin_ctz(bit);
                    }
                }
            }
        }
        if (x < 0) {
            // Every output of the region needs one of the candidates that
            // hold it whole.
            for (int j = 0; j < no; ++j) {
                if (!((s[j / 32] >> (j % 32)) & 1u)) continue;
                Vec<int> row;
                if (self >= 0) row.push_back(self);
                for (int id : live) {
                    const Cube& q = all[static_cast<std::size_t>(id)];
                    if (tag[static_cast<std::size_t>(id)] >= 0 && has_output(q.c, j) && contains_inputs(q, pv, pc))
                        row.push_back(tag[static_cast<std::size_t>(id)]);
                }
                cover_add_row(*prob, row);
            }
            return;
        }
        const int xw = x / 32;
        const Word bit = Word{1} << (x % 32);
        Word qv[MAXW], qc[MAXW], s2[MAXW];
        for (int val = 1; val >= 0; --val) {
            logic::copy_words(qv, pv, win);
            logic::copy_words(qc, pc, win);
            qc[xw] |= bit;
            if (val)
                qv[xw] |= bit;
            else
                qv[xw] &= ~bit;
            logic::copy_words(s2, s, wout);
            rec(qv, qc, s2, live);
        }
    }
};

}  // namespace

Block* irredundant(const Block* fl, const Block* d) {
    Block* work = logic::list_copy(fl);
    Vec<Cube> f = cube_index(work);
    const std::size_t n = f.size();
    Vec<char> redundant(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        Block* g = cofactor_skip(f, i, d, f[i].v, f[i].c);
        redundant[i] = tautology(g) ? 1 : 0;
        logic::list_free(g);
    }
    // Terms covered by the relatively essential ones and DC go at once.
    Vec<Cube> ess;
    for (std::size_t i = 0; i < n; ++i)
        if (!redundant[i]) ess.push_back(f[i]);
    Block* ess_d = list_of(ess);
    if (d) logic::list_append(ess_d, d);
    Vec<int> partial;  // indices into f
    for (std::size_t i = 0; i < n; ++i) {
        if (!redundant[i]) continue;
        if (!cube_covered(ess_d, f[i].v, f[i].c)) partial.push_back(static_cast<int>(i));
    }
    Vec<Cube> keep = ess;
    if (!partial.empty()) {
        RowMaker rm;
        rm.to_unate = true;
        CoverProblem prob;
        prob.ncols = static_cast<int>(partial.size());
        rm.prob = &prob;
        for_cubes(ess_d, [&](Word* v, Word* c) {
            rm.all.push_back(Cube{v, c});
            rm.tag.push_back(-1);
        });
        for (std::size_t t = 0; t < partial.size(); ++t) {
            rm.all.push_back(f[static_cast<std::size_t>(partial[t])]);
            rm.tag.push_back(static_cast<int>(t));
        }
        for (std::size_t t = 0; t < partial.size(); ++t) {
            const Cube& c = f[static_cast<std::size_t>(partial[t])];
            Vec<int> ids;
            for (std::size_t k = 0; k < rm.all.size(); ++k)
                if (rm.tag[k] != static_cast<int>(t)) ids.push_back(static_cast<int>(k));
            rm.self = static_cast<int>(t);
            Word s[MAXW];
            for (int k = 0; k < wout; ++k) s[k] = ~c.c[win + k] & out_mask[k];
            rm.rec(c.v, c.c, s, ids);
        }
        CoverLimits lim;
        lim.nodes = partial.size() <= 400 ? 20000 : 0;
        CoverResult res = cover_solve(prob, lim);
        for (int col : res.cols) keep.push_back(f[static_cast<std::size_t>(partial[static_cast<std::size_t>(col)])]);
    }
    Block* out = list_of(keep);
    logic::list_free(ess_d);
    logic::list_free(work);
    return out;
}

void covering_rows(const Vec<Cube>& regions, const Vec<Cube>& cands, const Block* fixed, CoverProblem& prob) {
    RowMaker rm;
    rm.prob = &prob;
    rm.self = -1;
    rm.to_unate = true;
    if (fixed)
        for_cubes(fixed, [&](Word* v, Word* c) {
            rm.all.push_back(Cube{v, c});
            rm.tag.push_back(-1);
        });
    for (std::size_t t = 0; t < cands.size(); ++t) {
        rm.all.push_back(cands[t]);
        rm.tag.push_back(static_cast<int>(t));
    }
    Vec<int> ids;
    for (std::size_t k = 0; k < rm.all.size(); ++k) ids.push_back(static_cast<int>(k));
    for (const Cube& c : regions) {
        Word s[MAXW];
        for (int k = 0; k < wout; ++k) s[k] = ~c.c[win + k] & out_mask[k];
        rm.rec(c.v, c.c, s, ids);
    }
}

// ---- reduce ----

Block* reduce(const Block* fl, const Block* d, int order) {
    Block* work = logic::list_copy(fl);
    Vec<Cube> f = cube_index(work);
    Vec<int> ord = order_by_weight(f, order % 2 == 1);
    if (order >= 2) {
        // A fixed shuffle, for another way out of a local minimum.
        std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(order);
        for (std::size_t i = ord.size(); i > 1; --i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            std::swap(ord[i - 1], ord[x % i]);
        }
    }
    Word rv[MAXW], rc[MAXW];
    for (int ii : ord) {
        const std::size_t i = static_cast<std::size_t>(ii);
        Block* g = cofactor_skip(f, i, d, f[i].v, f[i].c);
        const bool some = complement_supercube(g, rv, rc);
        logic::list_free(g);
        if (!some) {
            f[i].c[0] = 0;
            f[i].v[0] = ~Word{0};
            continue;
        }
        // The term shrinks to what only it covers.
        bool empty = false;
        for (int w = 0; w < win; ++w) {
            if ((f[i].v[w] ^ rv[w]) & f[i].c[w] & rc[w]) empty = true;
        }
        if (!empty) {
            for (int w = 0; w < W; ++w) {
                f[i].v[w] |= rv[w];
                f[i].c[w] |= rc[w];
            }
            if (outputs_empty(f[i].c)) empty = true;
        }
        if (empty) {
            f[i].c[0] = 0;
            f[i].v[0] = ~Word{0};
        }
    }
    Block* out = logic::list_compact(work);
    logic::list_free(work);
    return out;
}

// ---- essential primes ----

Block* essentials(const Block* fl, const Block* d) {
    Block* work = logic::list_copy(fl);
    Vec<Cube> f = cube_index(work);
    logic::ListWriter out;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const Cube& p = f[i];
        // The consensus of p with every other term at distance 0 or 1.
        logic::ListWriter h;
        auto add = [&](const Word* v, const Word* c) {
            int dist = 0, xw = -1;
            Word xb = 0;
            for (int w = 0; w < win; ++w) {
                const Word conf = (v[w] ^ p.v[w]) & c[w] & p.c[w];
                if (conf) {
                    dist += popcount(conf);
                    xw = w;
                    xb = conf;
                }
            }
            const bool oc = !outputs_meet(c, p.c);
            if (oc) ++dist;
            if (dist > 1) return;
            const int off = static_cast<int>(h.slot()) * W;
            Word* rv = h.tail->value + off;
            Word* rc = h.tail->care + off;
            for (int w = 0; w < win; ++w) {
                rc[w] = c[w] | p.c[w];
                rv[w] = v[w] | p.v[w];
            }
            if (xw >= 0) {
                rc[xw] &= ~xb;
                rv[xw] &= ~xb;
            }
            for (int k = win; k < W; ++k) {
                rv[k] = 0;
                // Outputs: united unless the one conflict is an input.
                rc[k] = xw >= 0 ? (c[k] | p.c[k]) : (c[k] & p.c[k]);
            }
        };
        for (std::size_t j = 0; j < f.size(); ++j)
            if (j != i) add(f[j].v, f[j].c);
        if (d) for_cubes(d, [&](Word* v, Word* c) { add(v, c); });
        Block* hl = h.finish();
        if (!cube_covered(hl, p.v, p.c)) put_cube(out, p.v, p.c);
        logic::list_free(hl);
    }
    logic::list_free(work);
    return out.finish();
}

Block* split_outputs(const Block* fl) {
    logic::ListWriter out;
    for_cubes(fl, [&](Word* v, Word* c) {
        for (int j = 0; j < no; ++j)
            if (has_output(c, j)) put_cube_for_output(out, v, c, j);
    });
    return out.finish();
}

// ---- the loop ----

namespace {

struct Cost {
    long cubes = 0, lits = 0;
    bool operator<(const Cost& o) const { return cubes != o.cubes ? cubes < o.cubes : lits < o.lits; }
};
Cost cost_of(const Block* l) {
    Cost c;
    for_cubes(l, [&](Word*, Word* cc) {
        ++c.cubes;
        c.lits += input_literals(cc) + output_count(cc);
    });
    return c;
}

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void note(const Options& opt, const char* phase, const Block* l, double t0) {
    if (!opt.verbose) return;
    const Cost c = cost_of(l);
    std::fprintf(stderr, "extmin: %-12s %6ld terms %7ld literals  %7.3f s\n", phase, c.cubes, c.lits,
                 cpu_seconds() - t0);
}

// Replaces *l with n (freeing the old list).
void take(Block*& l, Block* n) {
    logic::list_free(l);
    l = n;
}

// Every term reduced on its own against the others; those that shrank are
// expanded again towards each other, and the new primes are offered to the
// irredundant cover together with the old terms.
Block* last_gasp(const Block* f, const Block* d, const Block* r, bool raise_outputs) {
    Block* work = logic::list_copy(f);
    Vec<Cube> q = cube_index(work);
    logic::ListWriter red;
    Word rv[MAXW], rc[MAXW];
    long shrunk = 0;
    for (std::size_t i = 0; i < q.size(); ++i) {
        Block* g = cofactor_skip(q, i, d, q[i].v, q[i].c);
        const bool some = complement_supercube(g, rv, rc);
        logic::list_free(g);
        if (!some) continue;
        Word nv[MAXW], nc[MAXW];
        copy_cube(nv, nc, q[i].v, q[i].c);
        bool empty = false;
        for (int w = 0; w < win; ++w)
            if ((nv[w] ^ rv[w]) & nc[w] & rc[w]) empty = true;
        if (empty) continue;
        for (int w = 0; w < W; ++w) {
            nv[w] |= rv[w];
            nc[w] |= rc[w];
        }
        if (outputs_empty(nc)) continue;
        if (!same_cube(nv, nc, q[i].v, q[i].c)) ++shrunk;
        put_cube(red, nv, nc);
    }
    Block* rl = red.finish();
    logic::list_free(work);
    if (shrunk == 0) {
        logic::list_free(rl);
        return nullptr;
    }
    Block* ex = expand(rl, r, d, raise_outputs);
    logic::list_free(rl);
    Block* both = list_union(f, ex);
    logic::list_free(ex);
    Block* ir = irredundant(both, d);
    logic::list_free(both);
    return ir;
}

// Reduce, expand, irredundant while the cover shrinks; when one order of
// reduction is stuck the next is tried, and the last gasp after all.
// Every prime the loops make is kept in `pool` (for the final cover).
// `steps` grows by a measure of the work of each pass (terms times the
// terms they are checked against).
void improve(Block*& f, const Block* d, const Block* r, bool raise_outputs, int first_order, const Options& opt,
             double t0, Block* pool, long& steps) {
    Cost best = cost_of(f);
    const int orders = 4;
    const long against = (r ? logic::list_count(r) : 0) + logic::list_count(d);
    for (;;) {
        for (int stuck = 0, order = first_order; stuck < orders; order = (order + 1) % orders) {
            Block* g = reduce(f, d, order);
            take(g, expand(g, r, d, raise_outputs, f));
            logic::list_append(pool, g);
            const long n = logic::list_count(g);
            steps += n * (n + against);
            take(g, irredundant(g, d));
            const Cost c = cost_of(g);
            note(opt, "loop", g, t0);
            if (unate_bound_spent() || steps >= LOOP_STEPS) {
                // Out of work.  A pass cut short may have left terms
                // unreduced or redundant: it stays only when it is better.
                if (c < best)
                    take(f, g);
                else
                    logic::list_free(g);
                return;
            }
            if (c < best) {
                best = c;
                take(f, g);
                stuck = 0;
            } else {
                logic::list_free(g);
                ++stuck;
            }
        }
        Block* g = last_gasp(f, d, r, raise_outputs);
        if (!g) break;
        if ((unate_bound_spent() || steps >= LOOP_STEPS) && !(cost_of(g) < best)) {
            logic::list_free(g);
            break;
        }
        const Cost c = cost_of(g);
        note(opt, "last gasp", g, t0);
        if (c < best) {
            best = c;
            take(f, g);
            continue;
        }
        logic::list_free(g);
        break;
    }
}

// The loop of reduce, expand and irredundant from the first cover f (its
// essential primes set aside), several first orders, the cover by the
// primes seen on the way, and the cover by the primes of the result.
Block* heuristic(Block* f, const Block* f0, const Block* d0, const Block* dc, const Block* r, bool raise_outputs,
                 const Options& opt, Stats& st, double t0, long w0) {
    // The tautology tests and reductions from here to the end of the loop,
    // with those of the first expansion and irredundant cover, visit at
    // most LOOP_WORK words of terms: a wide function whose cofactors split
    // without end ends the loop instead of the user's patience.  (A prime
    // that the search for essentials cannot show covered by the others
    // stays as if it were essential.)
    unate_bound(std::max(LOOP_WORK - (unate_work() - w0), 0L));
    Block* d = logic::list_copy(dc);
    Block* e = essentials(f, d);
    {
        // Essential primes leave the loop and join the don't-cares.
        Vec<Cube> ec = cube_index(e);
        Block* rest = logic::list_copy(f);
        Vec<Cube> fc = cube_index(rest);
        for (Cube& c : fc)
            for (const Cube& x : ec)
                if (same_cube(c.v, c.c, x.v, x.c)) {
                    c.c[0] = 0;
                    c.v[0] = ~Word{0};
                    break;
                }
        take(f, logic::list_compact(rest));
        logic::list_free(rest);
        logic::list_append(d, e);
        if (opt.verbose) std::fprintf(stderr, "extmin: essentials   %6ld terms\n", logic::list_count(e));
    }
    Block* pool = logic::list_copy(f);
    // The loop ran out of work: the covers after it would cost as much
    // again, and are left out.
    bool hard = false;
    {
        // The loop from up to sixteen first orders of reduction, while the
        // runs so far have taken fewer than LOOP_STEPS steps; the smallest
        // result stays.
        Block* start = logic::list_copy(f);
        long steps = 0;
        improve(f, d, r, raise_outputs, 0, opt, t0, pool, steps);
        // When the first run gained nothing, a restart from the orders 1 to
        // 3 would repeat its passes one by one (each starts from the same
        // cover): they count as restarts without gain.
        const bool gained = cost_of(f) < cost_of(start);
        for (int first = gained ? 1 : 4, same = gained ? 0 : 3; first < 16 && f->count > 0 && steps < LOOP_STEPS && !unate_bound_spent() &&
                                      same < NO_GAIN_RESTARTS;
             ++first) {
            Block* g = logic::list_copy(start);
            improve(g, d, r, raise_outputs, first, opt, t0, pool, steps);
            if (cost_of(g) < cost_of(f)) {
                std::swap(g, f);
                same = 0;
            } else {
                ++same;
            }
            logic::list_free(g);
        }
        hard = unate_bound_spent();
        if (opt.verbose && hard) std::fprintf(stderr, "extmin: the loop's bound of work is spent\n");
        unate_bound(-1);
        logic::list_free(start);
    }
    // The smallest cover of ON by the primes seen on the way that a short
    // search finds (the loop's result is among its choices).
    logic::list_append(pool, f);
    Block* cands = logic::list_sorted(pool);
    Block* on = opt.single ? split_outputs(f0) : logic::list_copy(f0);
    if (!hard && logic::list_count(cands) <= 1500 && logic::list_count(on) <= 600) {
        Vec<Cube> cv = cube_index(cands);
        Vec<Cube> regions = cube_index(on);
        CoverProblem prob;
        prob.ncols = static_cast<int>(cv.size());
        covering_rows(regions, cv, d, prob);
        CoverLimits lim;
        lim.nodes = 1000;
        CoverResult res = cover_solve(prob, lim);
        if (static_cast<long>(res.cols.size()) < cost_of(f).cubes) {
            Vec<Cube> chosen;
            for (int col : res.cols) chosen.push_back(cv[static_cast<std::size_t>(col)]);
            take(f, list_of(chosen));
            note(opt, "prime pool", f, t0);
        }
    }
    logic::list_free(on);
    logic::list_free(cands);
    logic::list_free(pool);
    // The essentials come back.
    Block* dd = d0 ? logic::list_copy(d0) : logic::block_new();
    logic::list_append(f, e);
    logic::list_free(e);
    logic::list_free(d);
    // Without an OFF-set, the primes of the result by consensus and a
    // minimum cover of ON by them (with an OFF-set, listing them has
    // failed already).
    if (!r && !(hard && !opt.exact)) {
        Block* on = opt.single ? split_outputs(f0) : logic::list_copy(f0);
        Stats xs;
        const bool small = logic::list_count(f) <= 300;
        CoverLimits lim;
        lim.improve = 200;
        lim.nodes = opt.exact ? 400000 : 100000;
        lim.cells = opt.exact ? 0 : COVER_CELLS;
        lim.seconds = opt.exact ? EXACT_SECONDS : 0.0;
        cover_limits_for_bound(lim, opt.exact, opt.verbose);
        Block* x = minimize_exact(on, f, dd, opt.single, opt.exact ? 400000000 : small ? SMALL_EXACT_WORK : 6000000, lim, xs);
        st.lower_bound = std::max(st.lower_bound, xs.lower_bound);
        logic::list_free(on);
        if (opt.exact) {
            st.primes = xs.primes;
            st.proven = x != nullptr && xs.proven && logic::list_count(x) <= logic::list_count(f);
            if (!st.proven && opt.verbose)
                std::fprintf(stderr, "extmin: exact search gave up; the result is heuristic\n");
        }
        if (x && logic::list_count(x) <= logic::list_count(f)) {
            take(f, x);
            note(opt, "exact cover", f, t0);
        } else if (x) {
            logic::list_free(x);
        }
    }
    if (r && opt.exact && opt.verbose)
        std::fprintf(stderr, "extmin: exact search gave up; the result is heuristic\n");
    logic::list_free(dd);
    return f;
}

// Every prime of the function whose OFF-set is r (per output in
// single-output mode); null when there are too many to list.
Block* all_primes(const Block* r, const Options& opt) {
    const long limit = opt.exact ? EXACT_PRIME_LIMIT : PRIME_LIMIT;
    long work = opt.exact ? EXACT_PRIME_WORK : PRIME_WORK;
    if (!opt.single) return primes_from_offset(r, limit, work);
    // One output at a time: its OFF terms alone, so that its primes are
    // those of the output on its own.
    logic::ListWriter out;
    long found = 0;
    for (int j = 0; j < no; ++j) {
        logic::ListWriter rj;
        for_cubes(r, [&](Word* v, Word* c) {
            if (has_output(c, j)) put_cube_for_output(rj, v, c, j);
        });
        Block* rl = rj.finish();
        long used = 0;
        Block* pj = primes_from_offset(rl, limit - found, work, &used);
        logic::list_free(rl);
        work -= used;
        if (!pj) {
            logic::list_free(out.finish());
            return nullptr;
        }
        // (A choice that leaves output j out is no term of it.)
        for_cubes(pj, [&](Word* v, Word* c) {
            if (!has_output(c, j)) return;
            put_cube_for_output(out, v, c, j);
            ++found;
        });
        logic::list_free(pj);
    }
    return out.finish();
}

}  // namespace

Block* minimize(const Block* f0, const Block* d0, const Block* r0, const Options& opt, Stats& st) {
    const double t0 = cpu_seconds();
    const long w0 = unate_work();
    Block* f = opt.single ? split_outputs(f0) : logic::list_copy(f0);
    Block* d = d0 ? logic::list_copy(d0) : logic::block_new();
    if (f->count == 0) {
        logic::list_free(d);
        return f;
    }
    const bool raise_outputs = !opt.single;
    Block* r = nullptr;
    if (opt.without_offset) {
        st.offset_built = false;
    } else if (r0) {
        r = logic::list_copy(r0);
        st.offset_built = true;
    } else {
        Block* fd = list_union(f, d);
        r = offset(fd, OFFSET_BUDGET);
        logic::list_free(fd);
        st.offset_built = r != nullptr;
    }
    if (r) st.offset_cubes = logic::list_count(r);
    if (opt.verbose) {
        if (r)
            std::fprintf(stderr, "extmin: off-set      %6ld terms              %7.3f s\n", st.offset_cubes,
                         cpu_seconds() - t0);
        else
            std::fprintf(stderr, "extmin: off-set too large; expanding against ON u DC\n");
    }
    take(f, expand(f, r, d, raise_outputs));
    note(opt, "expand", f, t0);
    take(f, irredundant(f, d));
    note(opt, "irredundant", f, t0);
    {
        // Every cover holds the essential primes, and one more term
        // besides them when they and DC leave a point of ON: a prime cover
        // of the essentials and at most one term that they do not cover is
        // a smallest cover, as is one that a lower bound reaches; nothing
        // after this could take a term away.  (The tests that ask for the
        // loop get it.)
        Block* e = essentials(f, d);
        const long ne = logic::list_count(e), nf = logic::list_count(f);
        bool all = !opt.loop_only && nf <= ne + 1;
        if (all && nf == ne + 1) {
            Vec<Cube> fc = cube_index(f), ec = cube_index(e);
            Block* e_dc = list_union(e, d);
            for (const Cube& t : fc) {
                bool essential = false;
                for (const Cube& x : ec)
                    if (same_cube(t.v, t.c, x.v, x.c)) essential = true;
                if (!essential && cube_covered(e_dc, t.v, t.c)) all = false;
            }
            logic::list_free(e_dc);
        }
        if (all) st.lower_bound = nf;
        // With the OFF-set, a quick lower bound may reach the cover too.
        const bool by_bound = !all && r && !opt.single && !opt.loop_only;
        if (by_bound) {
            st.lower_bound = std::max(st.lower_bound, quick_lower_bound(f, e, d, r, QUICK_CHECKS, nf));
            all = st.lower_bound >= nf;
        }
        logic::list_free(e);
        if (all) {
            st.proven = true;
            note(opt, by_bound ? "lower bound (minimum)" : "essentials (minimum)", f, t0);
            logic::list_free(d);
            if (r) logic::list_free(r);
            return f;
        }
    }
    // Every prime, when the OFF-set is known and they are not too many, and
    // the smallest cover by them that the search finds; else the loop.
    Block* primes = r && !opt.loop_only ? all_primes(r, opt) : nullptr;
    if (primes) {
        st.primes = logic::list_count(primes);
        if (opt.verbose)
            std::fprintf(stderr, "extmin: primes       %6ld terms              %7.3f s\n", st.primes, cpu_seconds() - t0);
        CoverLimits lim;
        lim.improve = opt.exact ? 20000 : 2000;
        lim.nodes = opt.exact ? 10000000 : 20000;
        lim.search_size = opt.exact ? 0 : 2000;
        lim.seconds = opt.exact ? EXACT_SECONDS : 0;
        cover_limits_for_bound(lim, opt.exact, opt.verbose);
        bool proven = false;
        Block* on = opt.single ? split_outputs(f0) : logic::list_copy(f0);
        Block* x = cover_by_primes(on, d, primes, f, lim, proven, &st.lower_bound);
        logic::list_free(on);
        logic::list_free(primes);
        const Cost before = cost_of(f);
        if (x && logic::list_count(x) <= logic::list_count(f)) {
            take(f, x);
            st.proven = proven;
        } else if (x) {
            logic::list_free(x);
        }
        note(opt, st.proven ? "prime cover (minimum)" : "prime cover", f, t0);
        if (!st.proven && !opt.exact && cost_of(f).cubes == before.cubes) {
            // The covering search took no term away: the loop, with a
            // bound of work of its own, may.
            Block* g = heuristic(logic::list_copy(f), f0, d0, d, r, raise_outputs, opt, st, t0, unate_work());
            if (cost_of(g) < cost_of(f))
                std::swap(f, g);
            logic::list_free(g);
        }
    } else {
        if (opt.verbose && r && !opt.loop_only) std::fprintf(stderr, "extmin: too many primes to list them all\n");
        f = heuristic(f, f0, d0, d, r, raise_outputs, opt, st, t0, w0);
    }
    logic::list_free(d);
    if (r) logic::list_free(r);
    return f;
}

}  // namespace extmin
