// The product of two cube lists: every intersecting pair, multiplied out.
#include "logic/bf.h"
#include "logic/cube.h"

namespace logic {

// Multiplies two cube lists pair by pair, and can also tell whether any pair meets without
// building the product. list_and picks the one-word or the general form from nwords; both take a
// in the outer loop and b in the inner one, pass over clashing pairs and write the others through
// a ListWriter. The one-word form leaves small products to blocks_and_w1. The result is a new list
// that the caller owns.
template <int FW>
static Block* and_words(const Block* a, const Block* b) {
    const int W = FW ? FW : nwords;
    ListWriter out;
    for (const Block* xb = a; xb; xb = xb->next) {
        const int xn = static_cast<int>(xb->count);
        for (int i = 0; i < xn; ++i) {
            const Word* xv = xb->value + i * W;
            const Word* xc = xb->care + i * W;
            for (const Block* yb = b; yb; yb = yb->next) {
                const int yn = static_cast<int>(yb->count);
                for (int j = 0; j < yn; ++j) {
                    const Word* yv = yb->value + j * W;
                    const Word* yc = yb->care + j * W;
                    if (!cubes_intersect(xv, xc, yv, yc, W)) continue;
                    // slot() may move out.tail to a new block, so it must run before rv and rc are
                    // formed from the tail.
                    const int off = static_cast<int>(out.slot()) * W;
                    Word* rv = out.tail->value + off;
                    Word* rc = out.tail->care + off;
                    for (int w = 0; w < W; ++w) {
                        // The OR relies on value bits being 0 where care is 0. Value 01 with care
                        // 01 and value 10 with care 10 give value 11 with care 11.
                        rv[w] = xv[w] | yv[w];
                        rc[w] = xc[w] | yc[w];
                    }
                }
            }
        }
    }
    // When no pair met, this is a single block with count 0, not null.
    return out.finish();
}

Block* list_and_any(const Block* a, const Block* b) {
    return with_width([&](auto fw) { return and_words<decltype(fw)::value>(a, b); });
}

Block* list_and_w1(const Block* a, const Block* b) {
    // Both lists must be non-null here, since next is read at once. The product of the counts is
    // the largest possible result: 3 by 4 cubes take this path when a block holds at least 12.
    if (!a->next && !b->next && a->count * b->count <= static_cast<Word>(cubes_per_block)) {
        // Two single blocks whose product fits one block: no block boundary
        // to watch while writing.
        Block* out = block_new();
        blocks_and_w1(a, b, out);
        return out;
    }
    ListWriter out;
    for (const Block* xb = a; xb; xb = xb->next) {
        const Word xn = xb->count;
        for (Word i = 0; i < xn; ++i) {
            const Word xv = xb->value[i];
            const Word xc = xb->care[i];
            for (const Block* yb = b; yb; yb = yb->next) {
                const Word yn = yb->count;
                const Word* yv = yb->value;
                const Word* yc = yb->care;
                for (Word j = 0; j < yn; ++j) {
                    if ((xv ^ yv[j]) & xc & yc[j]) continue;
                    const Word k = out.slot();
                    out.tail->value[k] = xv | yv[j];
                    out.tail->care[k] = xc | yc[j];
                }
            }
        }
    }
    return out.finish();
}

// Stops at the first pair that meets, taken block by block with one word per half and cube by cube
// otherwise. A null list gives false.
bool list_meets(const Block* a, const Block* b) {
    const int W = nwords;
    if (W == 1) {
        for (const Block* xb = a; xb; xb = xb->next)
            for (const Block* yb = b; yb; yb = yb->next)
                if (blocks_meet_w1(xb, yb)) return true;
        return false;
    }
    for (const Block* xb = a; xb; xb = xb->next)
        for (Word i = 0; i < xb->count; ++i)
            for (const Block* yb = b; yb; yb = yb->next)
                for (Word j = 0; j < yb->count; ++j)
                    if (cubes_intersect(xb->value + i * W, xb->care + i * W, yb->value + j * W,
                                        yb->care + j * W, W))
                        return true;
    return false;
}

Block* list_and(const Block* a, const Block* b) {
    return nwords == 1 ? list_and_w1(a, b) : list_and_any(a, b);
}

}  // namespace logic
