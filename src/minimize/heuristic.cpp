// The heuristic cover (one pass of expand, one of irredundant) and the
// consensus terms that make a cover free of static hazards.
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/run.h"
#include "logic/cube.h"
#include "base/mem.h"
#include "logic/sharp.h"
#include "minimize/minimize.h"

namespace minimize {

using logic::nwords;

namespace {

Block scratch_block;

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
        base::check_interrupt("minimizing");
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
        base::check_interrupt("minimizing");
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

// ---- the single-word forms ----
//
// With one or two words per half, a cube half fits one machine word (T is
// 32 or 64 bits; in the 64-bit form word 0 is the low half, so the bit order
// of T is the variable order). The results are those of the general form:
//
// Expand. For every cube of R the conflict mask holds the literals of the
// cube under test that separate it from that cube of R. Removing literal b
// (after the removed set L) makes the cube meet a cube of R exactly when its
// mask lies inside L + b. A mask whose highest literal is above b still
// separates, and one whose literals all lie below b would already have met;
// so only the masks whose highest literal is b can block b. The masks are
// bucketed by their highest literal once per cube, and each is looked at
// once, instead of a scan of R per literal.
//
// Irredundant. The cube is sharped only by the live cubes that meet it, in
// the working list's order, in local arrays; a live cube that contains it
// settles the question at once. Only whether the uncovered part is empty
// (or, with don't-cares, disjoint from F) decides, and that does not depend
// on how the uncovered part is cut into pieces.

namespace {

// A cube half of W = sizeof(T) / 4 words as one machine word, and back.
template <typename T>
inline T load(const Word* p) {
    if constexpr (sizeof(T) == 4) {
        return p[0];
    } else {
        return static_cast<T>(p[0]) | (static_cast<T>(p[1]) << 32);
    }
}

template <typename T>
inline void store(Word* p, T x) {
    p[0] = static_cast<Word>(x);
    if constexpr (sizeof(T) == 8) p[1] = static_cast<Word>(x >> 32);
}

template <typename T>
inline bool dead(T v, T c) {
    return static_cast<Word>(c) == 0 && static_cast<Word>(v) == 0xFFFFFFFFu;
}

// A growable array of packed cubes, taken through the counting allocator.
template <typename T>
struct PackedBuf {
    T* v = nullptr;
    T* c = nullptr;
    long n = 0;
    long cap = 0;

    PackedBuf() = default;
    PackedBuf(const PackedBuf&) = delete;
    PackedBuf& operator=(const PackedBuf&) = delete;
    ~PackedBuf() {
        if (cap) {
            base::mem_free(v, static_cast<std::size_t>(cap) * sizeof(T));
            base::mem_free(c, static_cast<std::size_t>(cap) * sizeof(T));
        }
    }
    void reserve(long need) {
        if (need <= cap) return;
        long ncap = cap ? cap : 64;
        while (ncap < need) ncap *= 2;
        const std::size_t bytes = static_cast<std::size_t>(ncap) * sizeof(T);
        auto* nv = static_cast<T*>(base::mem_alloc(bytes));
        auto* nc = static_cast<T*>(base::mem_alloc(bytes));
        if (n) {
            std::memcpy(nv, v, static_cast<std::size_t>(n) * sizeof(T));
            std::memcpy(nc, c, static_cast<std::size_t>(n) * sizeof(T));
        }
        if (cap) {
            base::mem_free(v, static_cast<std::size_t>(cap) * sizeof(T));
            base::mem_free(c, static_cast<std::size_t>(cap) * sizeof(T));
        }
        v = nv;
        c = nc;
        cap = ncap;
    }
    void push(T value, T care) {
        if (n == cap) reserve(n + 1);
        v[n] = value;
        c[n] = care;
        ++n;
    }
    void swap(PackedBuf& o) {
        std::swap(v, o.v);
        std::swap(c, o.c);
        std::swap(n, o.n);
        std::swap(cap, o.cap);
    }
};

template <typename T>
inline int top_bit(T m) {
    return static_cast<int>(sizeof(T) * 8 - 1) - std::countl_zero(m);
}

template <typename T>
Block* expand_irredundant_packed(const Block* f, const Block* r, int has_dc) {
    constexpr int W = sizeof(T) / 4;
    constexpr int BITS = sizeof(T) * 8;
    scratch_reset();
    Block* work = logic::list_compact(f);

    // The live cubes of R, once, packed.
    PackedBuf<T> off_set;
    off_set.reserve(logic::list_count(r));
    for (const Block* b = r; b; b = b->next)
        for (Word i = 0; i < b->count; ++i) {
            const T v = load<T>(b->value + i * W);
            const T c = load<T>(b->care + i * W);
            if (!dead(v, c)) off_set.push(v, c);
        }
    const long nr = off_set.n;
    const T* rv = off_set.v;
    const T* rc = off_set.c;
    // The wide masks of one cube and their bucketed copy; they grow with
    // the number of wide masks and are kept for all cubes of the call.
    PackedBuf<T> mbuf;

    for (Block* b = work; b; b = b->next) {
        base::check_interrupt("minimizing");
        const int n = static_cast<int>(b->count);
        for (int i = 0; i < n; ++i) {
            Word* pv = b->value + i * W;
            Word* pc = b->care + i * W;
            const T v = load<T>(pv);
            const T c = load<T>(pc);
            if (dead(v, c)) continue;
            // Pass 1: the masks. A one-literal mask blocks its literal for
            // good; a wider mask holding such a literal can then never block
            // (that literal is never removed), so only the other wide masks
            // are kept.
            T single = 0;
            long k = 0;
            bool meets = false;
            for (long j = 0; j < nr; ++j) {
                const T m = (v ^ rv[j]) & c & rc[j];
                if (m == 0) {
                    meets = true;
                    break;
                }
                if ((m & (m - 1)) == 0) {
                    single |= m;
                } else {
                    if (k == mbuf.cap) {
                        mbuf.n = k;
                        mbuf.reserve(k + 1);
                    }
                    mbuf.v[k++] = m;
                }
            }
            if (meets) continue;  // every literal would be restored
            // Pass 2: bucket the wide masks that can still block by their
            // highest literal.
            T* mk = mbuf.v;
            T* sorted = mbuf.c;
            long count[BITS] = {};
            long kept = 0;
            for (long j = 0; j < k; ++j) {
                const T m = mk[j];
                if (m & single) continue;
                mk[kept++] = m;
                ++count[top_bit(m)];
            }
            long start[BITS + 1];
            start[0] = 0;
            for (int h = 0; h < BITS; ++h) start[h + 1] = start[h] + count[h];
            for (long j = 0; j < kept; ++j) {
                const int h = top_bit(mk[j]);
                sorted[start[h] + --count[h]] = mk[j];
            }
            T removed = 0;
            for (T bits = c & ~single; bits; bits &= bits - 1) {
                const T bit = bits & (~bits + 1);
                const int h = std::countr_zero(bits);
                const T keep = ~(removed | bit);
                bool blocked = false;
                for (long j = start[h]; j < start[h + 1]; ++j)
                    if ((sorted[j] & keep) == 0) {
                        blocked = true;
                        break;
                    }
                if (!blocked) removed |= bit;
            }
            store<T>(pc, c & ~removed);
            store<T>(pv, v & ~removed);
        }
    }

    const long total = logic::list_count(work);
    PackedBuf<T> meet;
    meet.reserve(total);
    PackedBuf<T> pieces, next;
    for (Block* b = work; b; b = b->next) {
        base::check_interrupt("minimizing");
        const int n = static_cast<int>(b->count);
        for (int i = 0; i < n; ++i) {
            Word* pv = b->value + i * W;
            Word* pc = b->care + i * W;
            const T v = load<T>(pv);
            const T c = load<T>(pc);
            if (dead(v, c)) continue;
            logic::cube_mark_dead(b, i * W);

            // The live cubes that meet c, in list order; one that contains c
            // leaves nothing uncovered.
            meet.n = 0;
            bool covered = false;
            for (const Block* x = work; x && !covered; x = x->next) {
                const int xn = static_cast<int>(x->count);
                for (int j = 0; j < xn; ++j) {
                    const T xv = load<T>(x->value + j * W);
                    const T xc = load<T>(x->care + j * W);
                    if ((v ^ xv) & c & xc) continue;  // disjoint
                    if (dead(xv, xc)) continue;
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
                    const T bv = meet.v[j];
                    const T bc = meet.c[j];
                    next.n = 0;
                    for (long p = 0; p < pieces.n; ++p) {
                        const T qv = pieces.v[p];
                        const T qc = pieces.c[p];
                        if ((qv ^ bv) & qc & bc) {
                            next.push(qv, qc);
                            continue;
                        }
                        T tv = qv;
                        T tc = qc;
                        for (T d = ~qc & bc; d; d &= d - 1) {
                            const T bit = d & (~d + 1);
                            const T vbit = bv & bit;
                            next.push((tv | vbit) ^ bit, tc | bit);
                            tc |= bit;
                            tv |= vbit;
                        }
                    }
                    pieces.swap(next);
                }
                redundant = pieces.n == 0;
                if (!redundant && has_dc) {
                    // Every uncovered point must lie outside F.
                    bool disjoint = true;
                    for (long p = 0; p < pieces.n && disjoint; ++p) {
                        const T qv = pieces.v[p];
                        const T qc = pieces.c[p];
                        for (const Block* x = f; x && disjoint; x = x->next) {
                            const int xn = static_cast<int>(x->count);
                            for (int j = 0; j < xn; ++j)
                                if (((qv ^ load<T>(x->value + j * W)) & qc & load<T>(x->care + j * W)) == 0) {
                                    disjoint = false;
                                    break;
                                }
                        }
                    }
                    redundant = disjoint;
                }
            }
            if (!redundant) {
                store<T>(pv, v);
                store<T>(pc, c);
            }
        }
    }

    Block* result = logic::list_compact(work);
    logic::list_free(work);
    return result;
}

}  // namespace

Block* expand_irredundant_w1(const Block* f, const Block* r, int has_dc) {
    return expand_irredundant_packed<std::uint32_t>(f, r, has_dc);
}

Block* expand_irredundant_w2(const Block* f, const Block* r, int has_dc) {
    return expand_irredundant_packed<std::uint64_t>(f, r, has_dc);
}

Block* expand_irredundant(const Block* f, const Block* r, int has_dc) {
    if (base::pass_no == 1) return logic::block_new();
    if (nwords == 1) return expand_irredundant_w1(f, r, has_dc);
    if (nwords == 2) return expand_irredundant_w2(f, r, has_dc);
    return expand_irredundant_any(f, r, has_dc);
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
