// The disjoint sharp (A AND NOT B as pairwise disjoint cubes) and the
// complement built on it.
#include <cstdint>

#include "logic/bf.h"
#include "logic/cube.h"
#include "logic/sharp.h"

namespace logic {

int sharp_touched = 0;
void (*sharp_poll)() = nullptr;

namespace {

// Cubes looked at between two calls of sharp_poll: a few microseconds of
// work, so the poll costs nothing next to it and comes often enough for a
// prompt at once.
constexpr unsigned POLL_STEPS = 1024;
unsigned steps_since_poll = 0;

// Counts n cubes of work and polls when enough have passed.
inline void sharp_step(unsigned n) {
    steps_since_poll += n;
    if (steps_since_poll >= POLL_STEPS) {
        steps_since_poll = 0;
        if (sharp_poll) sharp_poll();
    }
}

}  // namespace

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
            sharp_step(1);
            const int boff = j * W;
            if (cube_dead(bb, boff)) continue;
            const Word* vb = bb->value + boff;
            const Word* cb = bb->care + boff;

            ListWriter out;
            // The word offset of a new cube slot at the end of the list being built.
            auto slot = [&]() -> int { return static_cast<int>(out.slot()) * W; };
            for (const Block* ab = cur; ab; ab = ab->next) {
                const int an = static_cast<int>(ab->count);
                sharp_step(static_cast<unsigned>(an));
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

// The single-word forms: a cube half of one or two words is one machine
// word T (with two words, word 0 is the low half, so the bit order of T is
// the variable order and the pieces come in the order of sharp_words).
template <typename T>
static inline T load_half(const Word* p) {
    if constexpr (sizeof(T) == 4) {
        return p[0];
    } else {
        return static_cast<T>(p[0]) | (static_cast<T>(p[1]) << 32);
    }
}

template <typename T>
static Block* sharp_packed(Block* a, const Block* b) {
    constexpr int W = sizeof(T) / 4;
    Block* cur = a;
    for (const Block* bb = b; bb; bb = bb->next) {
        const Word bn = bb->count;
        for (Word j = 0; j < bn; ++j) {
            if (cur->count == 0) return cur;
            sharp_step(1);
            const T vb = load_half<T>(bb->value + j * W);
            const T cb = load_half<T>(bb->care + j * W);
            if (static_cast<Word>(cb) == 0 && static_cast<Word>(vb) == 0xFFFFFFFFu) continue;  // dead

            ListWriter out;
            auto put = [&](T v, T c) {
                const Word k = out.slot() * W;
                out.tail->value[k] = static_cast<Word>(v);
                out.tail->care[k] = static_cast<Word>(c);
                if constexpr (W == 2) {
                    out.tail->value[k + 1] = static_cast<Word>(v >> 32);
                    out.tail->care[k + 1] = static_cast<Word>(c >> 32);
                }
            };
            for (const Block* ab = cur; ab; ab = ab->next) {
                const Word an = ab->count;
                sharp_step(an);
                for (Word i = 0; i < an; ++i) {
                    const T va = load_half<T>(ab->value + i * W);
                    const T ca = load_half<T>(ab->care + i * W);
                    if ((va ^ vb) & ca & cb) {
                        put(va, ca);
                        continue;
                    }
                    sharp_touched = 1;
                    T tv = va;
                    T tc = ca;
                    for (T d = ~ca & cb; d != 0; d &= d - 1) {
                        const T bit = d & (~d + 1);
                        const T vbit = vb & bit;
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

Block* list_sharp_w1(Block* a, const Block* b) {
    if (check_only) return block_new();
    sharp_touched = 0;
    return sharp_packed<std::uint32_t>(a, b);
}

Block* list_sharp_w2(Block* a, const Block* b) {
    if (check_only) return block_new();
    sharp_touched = 0;
    return sharp_packed<std::uint64_t>(a, b);
}

Block* list_sharp(Block* a, const Block* b) {
    if (nwords == 1) return list_sharp_w1(a, b);
    if (nwords == 2) return list_sharp_w2(a, b);
    return list_sharp_any(a, b);
}

Block* list_complement(const Block* list) {
    if (check_only) return block_new();
    Block* r = list_sharp(bf_one->list, list);
    // Nothing cut away: the caller still gets a list of its own.
    if (r == bf_one->list) return list_copy(r);
    return r;
}

}  // namespace logic
