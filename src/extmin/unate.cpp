// Unate-recursive paradigm on multi-output covers: split on the most binate
// input variable, drop what unate variables make irrelevant, and stop at
// covers that are decided by their shape.
#include "extmin/unate.h"
#include <algorithm>

namespace extmin {

Block* cofactor(const Block* f, const Word* pv, const Word* pc) {
    logic::ListWriter out;
    for_cubes(f, [&](Word* v, Word* c) {
        if (!cubes_meet(v, c, pv, pc)) return;
        const int off = static_cast<int>(out.slot()) * W;
        Word* rv = out.tail->value + off;
        Word* rc = out.tail->care + off;
        for (int w = 0; w < W; ++w) {
            rc[w] = c[w] & ~pc[w];
            rv[w] = v[w] & ~pc[w];
        }
    });
    return out.finish();
}

void split_var(const Block* f, int x, Block*& f1, Block*& f0) {
    const int xw = x / 32;
    const Word bit = Word{1} << (x % 32);
    logic::ListWriter o1, o0;
    for_cubes(f, [&](Word* v, Word* c) {
        if (c[xw] & bit) {
            logic::ListWriter& o = (v[xw] & bit) ? o1 : o0;
            const int off = static_cast<int>(o.slot()) * W;
            logic::copy_words(o.tail->value + off, v, W);
            logic::copy_words(o.tail->care + off, c, W);
            o.tail->care[off + xw] &= ~bit;
            o.tail->value[off + xw] &= ~bit;
        } else {
            put_cube(o1, v, c);
            put_cube(o0, v, c);
        }
    });
    f1 = o1.finish();
    f0 = o0.finish();
}

namespace {

long work_done = 0;     // words of the terms visited so far
long work_limit = -1;   // see unate_bound; negative: no bound

// Counts a node of a recursion on n terms (their words and the node's own
// set-up); false once the bound is spent.
bool charge(long n) {
    work_done += n * W + 4 * win;
    if (work_limit < 0) return true;
    if (work_done >= work_limit) work_limit = 0;
    return work_limit != 0;
}

}  // namespace

long unate_work() { return work_done; }
void unate_bound(long work) { work_limit = work < 0 ? -1 : work > 0 ? work_done + work : 0; }
bool unate_bound_spent() { return work_limit == 0; }

namespace {

// What one pass over a cover tells: which outputs some term feeds, which
// outputs a term without input literals feeds, and where each input
// variable appears positive and negative.
struct Shape {
    long n = 0;
    Word outs[MAXW];
    Word univ_outs[MAXW];
    Word pos[MAXW];
    Word neg[MAXW];
    bool outs_full = true;
    bool univ_full = true;
};

void shape_of(const Block* f, Shape& s) {
    for (int k = 0; k < wout; ++k) s.outs[k] = s.univ_outs[k] = 0;
    for (int w = 0; w < win; ++w) s.pos[w] = s.neg[w] = 0;
    s.n = 0;
    for_cubes(f, [&](Word* v, Word* c) {
        ++s.n;
        Word lits = 0;
        for (int w = 0; w < win; ++w) {
            s.pos[w] |= c[w] & v[w];
            s.neg[w] |= c[w] & ~v[w];
            lits |= c[w];
        }
        for (int k = 0; k < wout; ++k) {
            const Word o = ~c[win + k] & out_mask[k];
            s.outs[k] |= o;
            if (lits == 0) s.univ_outs[k] |= o;
        }
    });
    s.outs_full = s.univ_full = true;
    for (int k = 0; k < wout; ++k) {
        if (s.outs[k] != out_mask[k]) s.outs_full = false;
        if (s.univ_outs[k] != out_mask[k]) s.univ_full = false;
    }
}

// The binate variable that appears in most terms (ties: the most balanced);
// -1 when there is none.
int most_binate(const Block* f, const Shape& s) {
    Word bin[MAXW];
    bool any = false;
    for (int w = 0; w < win; ++w) {
        bin[w] = s.pos[w] & s.neg[w];
        if (bin[w]) any = true;
    }
    if (!any) return -1;
    Vec<int> pc(static_cast<std::size_t>(win) * 32, 0), nc(static_cast<std::size_t>(win) * 32, 0);
    for_cubes(f, [&](Word* v, Word* c) {
        for (int w = 0; w < win; ++w) {
            for (Word d = c[w] & bin[w]; d; d &= d - 1) {
                const int b = __builtin_ctz(d);
                if ((v[w] >> b) & 1u)
                    ++pc[static_cast<std::size_t>(w * 32 + b)];
                else
                    ++nc[static_cast<std::size_t>(w * 32 + b)];
            }
        }
    });
    int best = -1, best_n = -1, best_bal = 0;
    for (int w = 0; w < win; ++w)
        for (Word d = bin[w]; d; d &= d - 1) {
            const int x = w * 32 + __builtin_ctz(d);
            const int p = pc[static_cast<std::size_t>(x)], q = nc[static_cast<std::size_t>(x)];
            const int tot = p + q, bal = p > q ? p - q : q - p;
            if (tot > best_n || (tot == best_n && bal < best_bal)) {
                best = x;
                best_n = tot;
                best_bal = bal;
            }
        }
    return best;
}

// The terms without a literal on any variable of mask (a new list).
Block* without_vars(const Block* f, const Word* mask) {
    logic::ListWriter out;
    for_cubes(f, [&](Word* v, Word* c) {
        for (int w = 0; w < win; ++w)
            if (c[w] & mask[w]) return;
        put_cube(out, v, c);
    });
    return out.finish();
}

int first_output(const Word* outs_missing) {
    for (int k = 0; k < wout; ++k)
        if (outs_missing[k]) return k * 32 + __builtin_ctz(outs_missing[k]);
    return 0;
}

// path: input values fixed so far (care in pc).
bool taut_rec(const Block* f0, bool own, Witness* wit, Word* pv, Word* pc) {
    const Block* f = f0;
    Shape s;
    for (;;) {
        shape_of(f, s);
        if (!charge(s.n)) {
            // Out of work: not shown (no witness either).
            if (own) logic::list_free(const_cast<Block*>(f));
            return false;
        }
        if (s.n > 0 && s.univ_full) break;
        if (s.n == 0 || !s.outs_full) {
            if (wit) {
                for (int w = 0; w < win; ++w) wit->v[w] = pv[w] & pc[w];
                Word miss[MAXW];
                for (int k = 0; k < wout; ++k) miss[k] = s.n == 0 ? out_mask[k] : out_mask[k] & ~s.outs[k];
                wit->output = first_output(miss);
            }
            if (own) logic::list_free(const_cast<Block*>(f));
            return false;
        }
        // Unate variables: set each to the value that no term asks for; the
        // terms that ask for the other value drop out.
        Word un[MAXW];
        bool any = false;
        for (int w = 0; w < win; ++w) {
            un[w] = s.pos[w] ^ s.neg[w];
            if (un[w]) any = true;
        }
        if (!any) break;
        for (int w = 0; w < win; ++w) {
            pc[w] |= un[w];
            pv[w] = (pv[w] & ~un[w]) | (s.neg[w] & un[w]);
        }
        Block* g = without_vars(f, un);
        if (own) logic::list_free(const_cast<Block*>(f));
        f = g;
        own = true;
    }
    if (s.univ_full) {
        if (own) logic::list_free(const_cast<Block*>(f));
        return true;
    }
    const int x = most_binate(f, s);
    Block *f1, *f0b;
    split_var(f, x, f1, f0b);
    if (own) logic::list_free(const_cast<Block*>(f));
    const int xw = x / 32;
    const Word bit = Word{1} << (x % 32);
    Word sv[MAXW], sc[MAXW];
    logic::copy_words(sv, pv, win);
    logic::copy_words(sc, pc, win);
    sc[xw] |= bit;
    sv[xw] |= bit;
    bool ok = taut_rec(f1, true, wit, sv, sc);
    if (ok) {
        logic::copy_words(sv, pv, win);
        logic::copy_words(sc, pc, win);
        sc[xw] |= bit;
        sv[xw] &= ~bit;
        ok = taut_rec(f0b, true, wit, sv, sc);
    } else {
        logic::list_free(f0b);
    }
    return ok;
}

}  // namespace

bool tautology(const Block* f, Witness* wit) {
    Word pv[MAXW] = {}, pc[MAXW] = {};
    return taut_rec(f, false, wit, pv, pc);
}

bool cube_covered(const Block* f, const Word* pv, const Word* pc) {
    Block* g = cofactor(f, pv, pc);
    Word zv[MAXW] = {}, zc[MAXW] = {};
    return taut_rec(g, true, nullptr, zv, zc);
}

namespace {

bool sccc_rec(const Block* f, Word* rv, Word* rc) {
    Shape s;
    shape_of(f, s);
    if (s.n == 0 || !charge(s.n)) {
        set_universal(rv, rc);
        return true;
    }
    if (s.univ_full) return false;
    const int x = most_binate(f, s);
    if (x < 0) {
        // A unate cover: output j is missed somewhere unless a term without
        // literals feeds it; the points it misses for j lie under the
        // opposite of every one-literal term that feeds j, and nowhere else
        // is bounded.
        for (int w = 0; w < win; ++w) rv[w] = rc[w] = ~Word{0};
        for (int k = 0; k < wout; ++k) {
            rv[win + k] = 0;
            rc[win + k] = s.univ_outs[k];  // outputs in the result: the rest
        }
        // For each output j of the result, the literals fixed for j; the
        // result keeps a literal only when every output of it fixes it.
        Vec<Word> fixed_v, fixed_c;  // per output of the result, input words
        Vec<int> outs;
        for (int j = 0; j < no; ++j)
            if (has_output(rc, j)) outs.push_back(j);
        fixed_v.assign(outs.size() * static_cast<std::size_t>(win), 0);
        fixed_c.assign(outs.size() * static_cast<std::size_t>(win), 0);
        for_cubes(f, [&](Word* v, Word* c) {
            int lits = 0, lw = 0;
            for (int w = 0; w < win; ++w)
                if (c[w]) {
                    lits += popcount(c[w]);
                    lw = w;
                }
            if (lits != 1) return;
            for (std::size_t t = 0; t < outs.size(); ++t)
                if (has_output(c, outs[t])) {
                    fixed_c[t * static_cast<std::size_t>(win) + static_cast<std::size_t>(lw)] |= c[lw];
                    fixed_v[t * static_cast<std::size_t>(win) + static_cast<std::size_t>(lw)] |= ~v[lw] & c[lw];
                }
        });
        for (std::size_t t = 0; t < outs.size(); ++t)
            for (int w = 0; w < win; ++w) {
                const Word fc = fixed_c[t * static_cast<std::size_t>(win) + static_cast<std::size_t>(w)];
                const Word fv = fixed_v[t * static_cast<std::size_t>(win) + static_cast<std::size_t>(w)];
                if (t == 0) {
                    rc[w] = fc;
                    rv[w] = fv;
                } else {
                    rc[w] &= fc & ~(rv[w] ^ fv);
                    rv[w] &= rc[w];
                }
            }
        return true;
    }
    Block *f1, *f0;
    split_var(f, x, f1, f0);
    const int xw = x / 32;
    const Word bit = Word{1} << (x % 32);
    Word av[MAXW], ac[MAXW], bv[MAXW], bc[MAXW];
    const bool a = sccc_rec(f1, av, ac);
    logic::list_free(f1);
    const bool b = sccc_rec(f0, bv, bc);
    logic::list_free(f0);
    if (a) {
        ac[xw] |= bit;
        av[xw] |= bit;
    }
    if (b) {
        bc[xw] |= bit;
        bv[xw] &= ~bit;
    }
    if (a && b) {
        supercube_into(av, ac, bv, bc);
        copy_cube(rv, rc, av, ac);
    } else if (a) {
        copy_cube(rv, rc, av, ac);
    } else if (b) {
        copy_cube(rv, rc, bv, bc);
    }
    return a || b;
}

// Cubes sorted by input words only (descending), as indices.
void sort_by_inputs(Vec<Cube>& cs) {
    std::sort(cs.begin(), cs.end(), [](const Cube& a, const Cube& b) {
        return logic::cube_compare_words(a.v, a.c, b.v, b.c, win) < 0;
    });
}

bool same_inputs(const Cube& a, const Cube& b) {
    for (int w = 0; w < win; ++w)
        if (a.v[w] != b.v[w] || a.c[w] != b.c[w]) return false;
    return true;
}

// x.A + x'.B, terms equal in both merged without the literal.
Block* merge_halves(Block* a, Block* b, int x) {
    const int xw = x / 32;
    const Word bit = Word{1} << (x % 32);
    Vec<Cube> ca = cube_index(a), cb = cube_index(b);
    sort_by_inputs(ca);
    sort_by_inputs(cb);
    logic::ListWriter out;
    std::size_t i = 0, j = 0;
    auto emit = [&](const Cube& q, int lit) {
        const int off = static_cast<int>(out.slot()) * W;
        logic::copy_words(out.tail->value + off, q.v, W);
        logic::copy_words(out.tail->care + off, q.c, W);
        if (lit >= 0) {
            out.tail->care[off + xw] |= bit;
            if (lit) out.tail->value[off + xw] |= bit;
        }
    };
    while (i < ca.size() || j < cb.size()) {
        if (j == cb.size()) {
            emit(ca[i++], 1);
        } else if (i == ca.size()) {
            emit(cb[j++], 0);
        } else {
            const int r = logic::cube_compare_words(ca[i].v, ca[i].c, cb[j].v, cb[j].c, win);
            if (r == 0) {
                emit(ca[i++], -1);
                ++j;
            } else if (r < 0) {
                emit(ca[i++], 1);
            } else {
                emit(cb[j++], 0);
            }
        }
    }
    return out.finish();
}

Block* comp_rec(const Block* f, long& budget) {
    if (--budget < 0) return nullptr;  // every call counts, as every leaf cube
    Shape s;
    shape_of(f, s);
    if (s.n == 0) {
        if (--budget < 0) return nullptr;
        logic::ListWriter out;
        Word v[MAXW] = {}, c[MAXW] = {};
        put_cube(out, v, c);
        return out.finish();
    }
    // Output parts are ignored here: a term without literals covers all.
    bool univ = false;
    for_cubes(f, [&](Word*, Word* c) {
        if (inputs_universal(c)) univ = true;
    });
    if (univ) return logic::block_new();
    if (s.n == 1) {
        // De Morgan: one term per literal, with the opposite value.
        logic::ListWriter out;
        for_cubes(f, [&](Word* v, Word* c) {
            for (int w = 0; w < win; ++w)
                for (Word d = c[w]; d; d &= d - 1) {
                    const Word bit = d & (~d + 1);
                    Word rv[MAXW] = {}, rc[MAXW] = {};
                    rc[w] = bit;
                    rv[w] = ~v[w] & bit;
                    put_cube(out, rv, rc);
                }
        });
        Block* l = out.finish();
        budget -= logic::list_count(l);
        if (budget < 0) {
            logic::list_free(l);
            return nullptr;
        }
        return l;
    }
    int x = most_binate(f, s);
    int unate_sign = 0;  // +1: x appears only positive, -1: only negative
    if (x < 0) {
        // The unate variable in most terms.
        Vec<int> cnt(static_cast<std::size_t>(win) * 32, 0);
        for_cubes(f, [&](Word*, Word* c) {
            for (int w = 0; w < win; ++w)
                for (Word d = c[w]; d; d &= d - 1) ++cnt[static_cast<std::size_t>(w * 32 + __builtin_ctz(d))];
        });
        int best = -1;
        for (int k = 0; k < win * 32; ++k)
            if (cnt[static_cast<std::size_t>(k)] > best) {
                best = cnt[static_cast<std::size_t>(k)];
                x = k;
            }
        unate_sign = ((s.pos[x / 32] >> (x % 32)) & 1u) ? 1 : -1;
    }
    Block *f1, *f0;
    split_var(f, x, f1, f0);
    Block* c1 = comp_rec(f1, budget);
    logic::list_free(f1);
    if (!c1) {
        logic::list_free(f0);
        return nullptr;
    }
    Block* c0 = comp_rec(f0, budget);
    logic::list_free(f0);
    if (!c0) {
        logic::list_free(c1);
        return nullptr;
    }
    Block* r;
    if (unate_sign == 0) {
        r = merge_halves(c1, c0, x);
    } else {
        // x only positive: the complement of F_x lies inside that of F_x',
        // so it needs no literal; the other half keeps x'.
        Block* lifted = unate_sign > 0 ? c1 : c0;
        Block* other = unate_sign > 0 ? c0 : c1;
        const int xw = x / 32;
        const Word bit = Word{1} << (x % 32);
        r = logic::list_copy(lifted);
        Block* tail = logic::list_last(r);
        for_cubes(other, [&](Word* v, Word* c) {
            int off;
            tail = logic::list_add_slot(tail, off);
            logic::copy_words(tail->value + off, v, W);
            logic::copy_words(tail->care + off, c, W);
            tail->care[off + xw] |= bit;
            if (unate_sign < 0) tail->value[off + xw] |= bit;
        });
    }
    logic::list_free(c1);
    logic::list_free(c0);
    // A part that alone outgrows the budget ends the search as well.
    if (logic::list_count(r) > budget) {
        logic::list_free(r);
        return nullptr;
    }
    return r;
}

}  // namespace

bool complement_supercube(const Block* f, Word* rv, Word* rc) { return sccc_rec(f, rv, rc); }

Block* complement_inputs(const Block* f, long budget) { return comp_rec(f, budget); }

Block* merge_equal_inputs(Block* l) {
    Vec<Cube> cs = cube_index(l);
    sort_by_inputs(cs);
    logic::ListWriter out;
    for (std::size_t i = 0; i < cs.size();) {
        std::size_t j = i + 1;
        Word v[MAXW], c[MAXW];
        copy_cube(v, c, cs[i].v, cs[i].c);
        while (j < cs.size() && same_inputs(cs[i], cs[j])) {
            for (int k = win; k < W; ++k) c[k] &= cs[j].c[k];
            ++j;
        }
        put_cube(out, v, c);
        i = j;
    }
    return out.finish();
}

namespace {

constexpr long SCC_LIMIT = 4000;

void take_list(Block*& l, Block* n) {
    logic::list_free(l);
    l = n;
}

}  // namespace

Block* offset(const Block* on_dc, long budget) {
    Block* all = logic::block_new();
    Block* tail = all;
    for (int j = 0; j < no; ++j) {
        logic::ListWriter fj;
        for_cubes(on_dc, [&](Word* v, Word* c) {
            if (!has_output(c, j)) return;
            const int off = static_cast<int>(fj.slot()) * W;
            logic::copy_words(fj.tail->value + off, v, W);
            logic::copy_words(fj.tail->care + off, c, W);
            for (int k = win; k < W; ++k) fj.tail->care[off + k] = fj.tail->value[off + k] = 0;
        });
        Block* g = fj.finish();
        long b = budget - logic::list_count(all);
        Block* r = comp_rec(g, b);
        logic::list_free(g);
        if (!r) {
            logic::list_free(all);
            return nullptr;
        }
        // The complement may hold a cube inside another: it goes (where
        // the pairwise test is cheap enough).
        if (logic::list_count(r) <= SCC_LIMIT) take_list(r, list_scc(r));
        for_cubes(r, [&](Word* v, Word* c) {
            int off;
            tail = logic::list_add_slot(tail, off);
            logic::copy_words(tail->value + off, v, W);
            logic::copy_words(tail->care + off, c, W);
            for (int k = 0; k < wout; ++k) tail->care[off + win + k] = out_mask[k];
            tail->care[off + win + j / 32] &= ~(Word{1} << (j % 32));
        });
        logic::list_free(r);
    }
    Block* merged = merge_equal_inputs(all);
    logic::list_free(all);
    return merged;
}

}  // namespace extmin
