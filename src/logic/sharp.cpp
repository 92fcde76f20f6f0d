// The disjoint sharp (A AND NOT B as pairwise disjoint cubes) and the
// complement built on it.
#include "logic/bf.h"
#include "logic/cube.h"
#include "logic/sharp.h"

namespace logic {

int sharp_touched = 0;

// Each cube b of B in turn is cut out of the current list. A cube a that
// meets b is split into the pieces a.l1...l(k-1).NOT lk over the literals
// l1, l2, ... of b that a lacks, in variable order (word 0 first, each word
// from its least significant bit up). FW is the word count when known at
// compile time, else 0.
template <int FW>
static Block* sharp_words(Block* a, const Block* b) {
    const int W = FW ? FW : nwords;
    Word diff[MAX_NWORDS];
    Word tv[MAX_NWORDS];
    Word tc[MAX_NWORDS];
    Block* cur = a;
    for (const Block* bb = b; bb; bb = bb->next) {
        const int bn = static_cast<int>(bb->count);
        for (int j = 0; j < bn; ++j) {
            if (cur->count == 0) return cur;
            const int boff = j * W;
            if (cube_dead(bb, boff)) continue;
            const Word* vb = bb->value + boff;
            const Word* cb = bb->care + boff;

            ListWriter out;
            // The word offset of a new cube slot at the end of the list being built.
            auto slot = [&]() -> int { return static_cast<int>(out.slot()) * W; };
            for (const Block* ab = cur; ab; ab = ab->next) {
                const int an = static_cast<int>(ab->count);
                for (int i = 0; i < an; ++i) {
                    const Word* va = ab->value + i * W;
                    const Word* ca = ab->care + i * W;
                    if (!cubes_intersect(va, ca, vb, cb, W)) {
                        const int off = slot();
                        copy_words(out.tail->value + off, va, W);
                        copy_words(out.tail->care + off, ca, W);
                        continue;
                    }
                    sharp_touched = 1;
                    Word any = 0;
                    for (int w = 0; w < W; ++w) any |= diff[w] = ~ca[w] & cb[w];
                    if (any == 0) continue;  // a lies inside b
                    copy_words(tv, va, W);
                    copy_words(tc, ca, W);
                    for (int w = 0; w < W; ++w) {
                        for (Word d = diff[w]; d != 0; d &= d - 1) {
                            const Word bit = d & (~d + 1);
                            const Word vbit = vb[w] & bit;
                            const int off = slot();
                            copy_words(out.tail->value + off, tv, W);
                            copy_words(out.tail->care + off, tc, W);
                            out.tail->care[off + w] = tc[w] | bit;
                            out.tail->value[off + w] = (tv[w] | vbit) ^ bit;
                            tc[w] |= bit;
                            tv[w] |= vbit;
                        }
                    }
                }
            }
            if (cur != a) list_free(cur);
            cur = out.finish();
        }
    }
    return cur;
}

Block* list_sharp_any(Block* a, const Block* b) {
    if (check_only) return block_new();
    sharp_touched = 0;
    return with_width([&](auto fw) { return sharp_words<decltype(fw)::value>(a, b); });
}

Block* list_sharp_w1(Block* a, const Block* b) {
    if (check_only) return block_new();
    sharp_touched = 0;
    Block* cur = a;
    for (const Block* bb = b; bb; bb = bb->next) {
        const Word bn = bb->count;
        for (Word j = 0; j < bn; ++j) {
            if (cur->count == 0) return cur;
            const Word vb = bb->value[j];
            const Word cb = bb->care[j];
            if (cb == 0 && vb == 0xFFFFFFFFu) continue;  // dead

            ListWriter out;
            auto put = [&](Word v, Word c) {
                const Word k = out.slot();
                out.tail->value[k] = v;
                out.tail->care[k] = c;
            };
            for (const Block* ab = cur; ab; ab = ab->next) {
                const Word an = ab->count;
                for (Word i = 0; i < an; ++i) {
                    const Word va = ab->value[i];
                    const Word ca = ab->care[i];
                    if ((va ^ vb) & ca & cb) {
                        put(va, ca);
                        continue;
                    }
                    sharp_touched = 1;
                    Word tv = va;
                    Word tc = ca;
                    for (Word d = ~ca & cb; d != 0; d &= d - 1) {
                        const Word bit = d & (~d + 1);
                        const Word vbit = vb & bit;
                        put((tv | vbit) ^ bit, tc | bit);
                        tc |= bit;
                        tv |= vbit;
                    }
                }
            }
            if (cur != a) list_free(cur);
            cur = out.finish();
        }
    }
    return cur;
}

Block* list_sharp(Block* a, const Block* b) {
    return nwords == 1 ? list_sharp_w1(a, b) : list_sharp_any(a, b);
}

Block* list_complement(const Block* list) {
    if (check_only) return block_new();
    Block* r = list_sharp(bf_one->list, list);
    // Nothing cut away: the caller still gets a list of its own.
    if (r == bf_one->list) return list_copy(r);
    return r;
}

}  // namespace logic
