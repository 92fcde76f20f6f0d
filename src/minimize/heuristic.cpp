// The heuristic cover (one pass of expand, one of irredundant) and the
// consensus terms that make a cover free of static hazards (Part 6.2).
#include <cstring>

#include "driver/run.h"
#include "logic/cube.h"
#include "logic/mem.h"
#include "logic/sharp.h"
#include "minimize/minimize.h"

namespace minimize {

using logic::nwords;

namespace {

Block scratch_block;

// A growable array of cubes of one word each (value and care), taken through
// the counting allocator and reused across the cubes of one call.
struct CubeBuf {
    Word* v = nullptr;
    Word* c = nullptr;
    long n = 0;
    long cap = 0;

    CubeBuf() = default;
    CubeBuf(const CubeBuf&) = delete;
    CubeBuf& operator=(const CubeBuf&) = delete;
    ~CubeBuf() { release(); }

    void release() {
        if (cap) {
            logic::mem_free(v, static_cast<std::size_t>(cap) * sizeof(Word));
            logic::mem_free(c, static_cast<std::size_t>(cap) * sizeof(Word));
        }
        v = c = nullptr;
        cap = n = 0;
    }
    void reserve(long need) {
        if (need <= cap) return;
        long ncap = cap ? cap : 64;
        while (ncap < need) ncap *= 2;
        const std::size_t bytes = static_cast<std::size_t>(ncap) * sizeof(Word);
        auto* nv = static_cast<Word*>(logic::mem_alloc(bytes));
        auto* nc = static_cast<Word*>(logic::mem_alloc(bytes));
        if (n) {
            std::memcpy(nv, v, static_cast<std::size_t>(n) * sizeof(Word));
            std::memcpy(nc, c, static_cast<std::size_t>(n) * sizeof(Word));
        }
        const long old = cap;
        if (old) {
            logic::mem_free(v, static_cast<std::size_t>(old) * sizeof(Word));
            logic::mem_free(c, static_cast<std::size_t>(old) * sizeof(Word));
        }
        v = nv;
        c = nc;
        cap = ncap;
    }
    void push(Word value, Word care) {
        if (n == cap) reserve(n + 1);
        v[n] = value;
        c[n] = care;
        ++n;
    }
};

// A plain array of words taken through the counting allocator.
struct WordArray {
    Word* w = nullptr;
    std::size_t bytes = 0;
    explicit WordArray(long n) : bytes(static_cast<std::size_t>(n > 0 ? n : 1) * sizeof(Word)) {
        w = static_cast<Word*>(logic::mem_alloc(bytes));
    }
    WordArray(const WordArray&) = delete;
    WordArray& operator=(const WordArray&) = delete;
    ~WordArray() { logic::mem_free(w, bytes); }
};

// The expand step for one cube: `one` is a one-cube list that receives the
// cube under test. The cube at (blk, off) is widened greedily, lowest
// variable first, against R.
void expand_with(const Block* r, Block* blk, int off, Block* one) {
    const int W = nwords;
    logic::copy_words(one->value, blk->value + off, W);
    logic::copy_words(one->care, blk->care + off, W);
    for (int w = 0; w < W; ++w) {
        for (Word bits = blk->care[off + w]; bits; bits &= bits - 1) {
            const Word bit = bits & (~bits + 1);
            one->care[w] &= ~bit;
            one->value[w] &= ~bit;
            if (logic::cube_disjoint_from_list(one, r)) {
                blk->care[off + w] = one->care[w];
                blk->value[off + w] = one->value[w];
            } else {
                one->care[w] = blk->care[off + w];
                one->value[w] = blk->value[off + w];
            }
        }
    }
}

// Does some cube of L contain the cube (value, care)?
bool contains(const Block* l, const Word* value, const Word* care) {
    const int W = nwords;
    for (const Block* b = l; b; b = b->next) {
        const int n = static_cast<int>(b->count);
        for (int i = 0; i < n; ++i) {
            const Word* xv = b->value + i * W;
            const Word* xc = b->care + i * W;
            Word miss = 0;
            for (int w = 0; w < W; ++w) miss |= (xc[w] & ~care[w]) | ((xv[w] ^ value[w]) & xc[w]);
            if (miss == 0) return true;
        }
    }
    return false;
}

bool list_empty(const Block* l) { return l->count == 0; }

}  // namespace

Block* const scratch = &scratch_block;
Word hazard_vars[logic::MAX_NWORDS];
int hazard_active = 0;

void scratch_reset() {
    scratch->next = nullptr;
    scratch->count = 1;
}

// ---- expand and irredundant, for any word count ----

Block* expand_irredundant_any(const Block* f, const Block* r, int has_dc) {
    const int W = nwords;
    Block* work = logic::list_compact(f);

    // Expand: every cube is widened against R alone.
    for (Block* b = work; b; b = b->next) {
        driver::check_interrupt("minimizing");
        const int n = static_cast<int>(b->count);
        for (int i = 0; i < n; ++i) {
            const int off = i * W;
            if (logic::cube_dead(b, off)) continue;
            expand_with(r, b, off, scratch);
        }
    }

    // Irredundant: a cube goes when the other live cubes cover it, or when
    // what they leave uncovered is all don't-care.
    for (Block* b = work; b; b = b->next) {
        driver::check_interrupt("minimizing");
        const int n = static_cast<int>(b->count);
        for (int i = 0; i < n; ++i) {
            const int off = i * W;
            if (logic::cube_dead(b, off)) continue;
            logic::copy_words(scratch->value, b->value + off, W);
            logic::copy_words(scratch->care, b->care + off, W);
            logic::cube_mark_dead(b, off);
            Block* u = logic::list_sharp(scratch, work);
            const bool redundant = list_empty(u) || (has_dc && logic::lists_disjoint(u, f));
            if (!redundant) {
                b->value[off] = scratch->value[0];
                b->care[off] = scratch->care[0];
            }
            if (u != scratch) logic::list_free(u);
        }
    }

    Block* result = logic::list_compact(work);
    logic::list_free(work);
    return result;
}

// ---- the single-word form ----
//
// Each cube is one value word and one care word. The expand step keeps, for
// every cube of R, the literals of the cube under test that still separate
// it from that cube of R (its conflict mask): removing literal b makes the
// cube meet a cube of R exactly when that cube's mask is b alone. A literal
// that stays makes every mask holding it permanently non-empty, so those
// cubes of R are dropped from the scan. The irredundant step sharps the cube
// only by the live cubes that meet it, in the working list's order, in local
// arrays; only whether the uncovered part is empty (or all don't-care)
// decides, so the result is the list of the general form.

Block* expand_irredundant_w1(const Block* f, const Block* r, int has_dc) {
    scratch_reset();
    Block* work = logic::list_compact(f);

    // The live cubes of R, once.
    CubeBuf off_set;
    off_set.reserve(logic::list_count(r));
    for (const Block* b = r; b; b = b->next)
        for (Word i = 0; i < b->count; ++i) {
            const Word v = b->value[i];
            const Word c = b->care[i];
            if (c == 0 && v == 0xFFFFFFFFu) continue;
            off_set.push(v, c);
        }
    const long nr = off_set.n;
    const Word* rv = off_set.v;
    const Word* rc = off_set.c;
    WordArray masks(nr);
    Word* mk = masks.w;

    for (Block* b = work; b; b = b->next) {
        driver::check_interrupt("minimizing");
        const Word n = b->count;
        for (Word i = 0; i < n; ++i) {
            const Word v = b->value[i];
            const Word c = b->care[i];
            if (c == 0 && v == 0xFFFFFFFFu) continue;
            long k = 0;
            bool meets = false;
            for (long j = 0; j < nr; ++j) {
                const Word m = (v ^ rv[j]) & c & rc[j];
                if (m == 0) {
                    meets = true;
                    break;
                }
                mk[k++] = m;
            }
            if (meets) continue;  // every literal would be restored
            Word removed = 0;
            for (Word bits = c; bits; bits &= bits - 1) {
                if (k == 0) {
                    removed |= bits;
                    break;
                }
                const Word bit = bits & (~bits + 1);
                bool blocked = false;
                for (long j = 0; j < k; ++j)
                    if (mk[j] == bit) {
                        blocked = true;
                        break;
                    }
                if (!blocked) {
                    removed |= bit;
                    for (long j = 0; j < k; ++j) mk[j] &= ~bit;
                } else {
                    long t = 0;
                    for (long j = 0; j < k; ++j)
                        if (!(mk[j] & bit)) mk[t++] = mk[j];
                    k = t;
                }
            }
            b->care[i] = c & ~removed;
            b->value[i] = v & ~removed;
        }
    }

    const long total = logic::list_count(work);
    CubeBuf meet;
    meet.reserve(total);
    CubeBuf pieces, next;
    for (Block* b = work; b; b = b->next) {
        driver::check_interrupt("minimizing");
        const Word n = b->count;
        for (Word i = 0; i < n; ++i) {
            const Word v = b->value[i];
            const Word c = b->care[i];
            if (c == 0 && v == 0xFFFFFFFFu) continue;
            b->care[i] = 0;
            b->value[i] = 0xFFFFFFFFu;

            // The live cubes that meet c, in list order; one that contains c
            // leaves nothing uncovered.
            meet.n = 0;
            bool covered = false;
            for (const Block* x = work; x && !covered; x = x->next) {
                const Word xn = x->count;
                for (Word j = 0; j < xn; ++j) {
                    const Word xv = x->value[j];
                    const Word xc = x->care[j];
                    if ((v ^ xv) & c & xc) continue;  // disjoint (dead cubes too)
                    if (xc == 0 && xv == 0xFFFFFFFFu) continue;
                    if ((xc & ~c) == 0) {
                        covered = true;
                        break;
                    }
                    meet.v[meet.n] = xv;
                    meet.c[meet.n] = xc;
                    ++meet.n;
                }
            }

            bool redundant = covered;
            if (!covered) {
                pieces.n = 0;
                pieces.push(v, c);
                for (long j = 0; j < meet.n && pieces.n; ++j) {
                    const Word bv = meet.v[j];
                    const Word bc = meet.c[j];
                    next.n = 0;
                    for (long p = 0; p < pieces.n; ++p) {
                        const Word pv = pieces.v[p];
                        const Word pc = pieces.c[p];
                        if ((pv ^ bv) & pc & bc) {
                            next.push(pv, pc);
                            continue;
                        }
                        Word tv = pv;
                        Word tc = pc;
                        for (Word d = ~pc & bc; d; d &= d - 1) {
                            const Word bit = d & (~d + 1);
                            const Word vbit = bv & bit;
                            next.push((tv | vbit) ^ bit, tc | bit);
                            tc |= bit;
                            tv |= vbit;
                        }
                    }
                    std::swap(pieces.v, next.v);
                    std::swap(pieces.c, next.c);
                    std::swap(pieces.n, next.n);
                    std::swap(pieces.cap, next.cap);
                }
                redundant = pieces.n == 0;
                if (!redundant && has_dc) {
                    // Every uncovered point must lie outside F.
                    bool disjoint = true;
                    for (long p = 0; p < pieces.n && disjoint; ++p) {
                        const Word pv = pieces.v[p];
                        const Word pc = pieces.c[p];
                        for (const Block* x = f; x && disjoint; x = x->next) {
                            const Word xn = x->count;
                            for (Word j = 0; j < xn; ++j)
                                if (((pv ^ x->value[j]) & pc & x->care[j]) == 0) {
                                    disjoint = false;
                                    break;
                                }
                        }
                    }
                    redundant = disjoint;
                }
            }
            if (!redundant) {
                b->value[i] = v;
                b->care[i] = c;
            }
        }
    }

    Block* result = logic::list_compact(work);
    logic::list_free(work);
    return result;
}

Block* expand_irredundant(const Block* f, const Block* r, int has_dc) {
    if (driver::pass_no == 1) return logic::block_new();
    return nwords == 1 ? expand_irredundant_w1(f, r, has_dc) : expand_irredundant_any(f, r, has_dc);
}

void expand_cube(const Block* r, Block* blk, int off) {
    Block one;
    one.next = nullptr;
    one.count = 1;
    expand_with(r, blk, off, &one);
}

int list_contains_cube(const Block* l, const Block* blk, int off) {
    return contains(l, blk->value + off, blk->care + off) ? 1 : 0;
}

// ---- consensus terms ----

void split_by_variable(const Block* l, const Block* literal, BF** pos, BF** neg, BF** indep) {
    const int W = nwords;
    int lw = 0;
    while (lw < W - 1 && literal->care[lw] == 0) ++lw;
    const Word bit = literal->care[lw];
    Block* p = logic::block_new();
    Block* n = logic::block_new();
    Block* x = logic::block_new();
    Block* pt = p;
    Block* nt = n;
    Block* xt = x;
    bool p_one = false;
    bool n_one = false;
    Word v[logic::MAX_NWORDS];
    Word c[logic::MAX_NWORDS];
    for (const Block* b = l; b; b = b->next) {
        const int cnt = static_cast<int>(b->count);
        for (int i = 0; i < cnt; ++i) {
            const int off = i * W;
            if (!(b->care[off + lw] & bit)) {
                xt = logic::list_add_cube(xt, b->value + off, b->care + off);
                continue;
            }
            const bool positive = (b->value[off + lw] & bit) != 0;
            logic::copy_words(v, b->value + off, W);
            logic::copy_words(c, b->care + off, W);
            v[lw] &= ~bit;
            c[lw] &= ~bit;
            Word any = 0;
            for (int w = 0; w < W; ++w) any |= c[w];
            if (positive) {
                if (any == 0) p_one = true;
                if (!p_one) pt = logic::list_add_cube(pt, v, c);
            } else {
                if (any == 0) n_one = true;
                if (!n_one) nt = logic::list_add_cube(nt, v, c);
            }
        }
    }
    // A part that holds the universal cube is the universal cube alone.
    if (p_one) {
        logic::list_free(p);
        p = logic::list_copy(logic::bf_one->list);
    }
    if (n_one) {
        logic::list_free(n);
        n = logic::list_copy(logic::bf_one->list);
    }
    *pos = logic::bf_new();
    (*pos)->list = p;
    *neg = logic::bf_new();
    (*neg)->list = n;
    *indep = logic::bf_new();
    (*indep)->list = x;
}

void add_consensus_terms(BF* h, const Block* r, const Block* literal) {
    const int W = nwords;
    BF* p;
    BF* n;
    BF* x;
    split_by_variable(h->list, literal, &p, &n, &x);
    Block* t = logic::block_new();
    Block* tail = t;
    int kept = 0;
    Block cand;  // the candidate term, as a one-cube list
    cand.next = nullptr;
    cand.count = 1;
    for (const Block* nb = n->list; nb; nb = nb->next) {
        const int nn = static_cast<int>(nb->count);
        for (int i = 0; i < nn; ++i) {
            const Word* xv = nb->value + i * W;
            const Word* xc = nb->care + i * W;
            for (const Block* pb = p->list; pb; pb = pb->next) {
                const int pn = static_cast<int>(pb->count);
                for (int j = 0; j < pn; ++j) {
                    const Word* yv = pb->value + j * W;
                    const Word* yc = pb->care + j * W;
                    if (!logic::cubes_intersect(xv, xc, yv, yc, W)) continue;
                    for (int w = 0; w < W; ++w) {
                        cand.value[w] = xv[w] | yv[w];
                        cand.care[w] = xc[w] | yc[w];
                    }
                    if (contains(h->list, cand.value, cand.care) || contains(t, cand.value, cand.care))
                        continue;
                    expand_cube(r, &cand, 0);
                    tail = logic::list_add_cube(tail, cand.value, cand.care);
                    ++kept;
                }
            }
        }
    }
    if (kept) {
        logic::list_append(h->list, t);
        h->flags &= ~logic::BF_SORTED;
        h->flags |= logic::BF_HAZARD_FREE;
    }
    logic::list_free(t);
    logic::bf_release(p);
    logic::bf_release(n);
    logic::bf_release(x);
}

void add_hazard_terms(BF* h, const Block* r, const Frame& frame) {
    const int W = nwords;
    Word mask[logic::MAX_NWORDS];
    if (frame.nwords != W) {
        // hazard_vars as the care bits of a one-cube list of the full space,
        // projected into the narrowed space.
        Block full;
        full.next = nullptr;
        full.count = 1;
        for (int w = 0; w < frame.nwords; ++w) {
            full.care[w] = hazard_vars[w];
            full.value[w] = 0;
        }
        Block* narrowed = project_list(&full, frame);
        logic::copy_words(mask, narrowed->care, W);
        logic::list_free(narrowed);
    } else {
        logic::copy_words(mask, hazard_vars, W);
    }
    for (int w = 0; w < W; ++w) {
        for (Word bits = mask[w]; bits; bits &= bits - 1) {
            const Word bit = bits & (~bits + 1);
            scratch_reset();
            for (int k = 0; k < W; ++k) scratch->value[k] = scratch->care[k] = 0;
            scratch->care[w] = scratch->value[w] = bit;
            add_consensus_terms(h, r, scratch);
        }
    }
}

}  // namespace minimize
