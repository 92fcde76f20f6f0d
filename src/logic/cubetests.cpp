// Whether cubes and lists meet, and the compaction of working lists.
#include "logic/bf.h"
#include "logic/cube.h"
#include "logic/sharp.h"

namespace logic {

// Tests whether a cube or a list shares a point with another list, and copies a list without its
// dead slots. The cube tests read just the first cube of c, walk the blocks of l and return 0 at
// the first live cube that meets it, or 1 when the walk ends. cube_disjoint_from_list picks the
// one-word loop or the general one from nwords, so both must agree on dead slots and on the clash
// test.
template <int FW>
static int disjoint_words(const Block* c, const Block* l) {
    const int W = FW ? FW : nwords;
    const Word* vc = c->value;
    const Word* cc = c->care;
    for (const Block* b = l; b; b = b->next) {
        const int n = static_cast<int>(b->count);
        for (int j = 0; j < n; ++j) {
            const int off = j * W;
            // A dead slot has no care bits in word 0, so with W = 1 it would seem to meet every
            // cube.
            if (cube_dead(b, off)) continue;
            if (cubes_intersect(vc, cc, b->value + off, b->care + off, W)) return 0;
        }
    }
    return 1;
}

int cube_disjoint_from_list_any(const Block* c, const Block* l) {
    return with_width([&](auto fw) { return disjoint_words<decltype(fw)::value>(c, l); });
}

int cube_disjoint_from_list_w1(const Block* c, const Block* l) {
    const Word vc = c->value[0];
    const Word cc = c->care[0];
    for (const Block* b = l; b; b = b->next) {
        const Word n = b->count;
        for (Word j = 0; j < n; ++j) {
            const Word v = b->value[j];
            const Word k = b->care[j];
            if (k == 0 && v == 0xFFFFFFFFu) continue;  // dead
            // With vc = 01, v = 00 and both cares 11 in binary, 01 is left over: variable 0
            // clashes and the search goes on.
            if (((vc ^ v) & cc & k) == 0) return 0;
        }
    }
    return 1;
}

int cube_disjoint_from_list(const Block* c, const Block* l) {
    return nwords == 1 ? cube_disjoint_from_list_w1(c, l) : cube_disjoint_from_list_any(c, l);
}

// A null or empty list on either side gives 1.
int lists_disjoint(const Block* l1, const Block* l2) {
    const int W = nwords;
    for (const Block* x = l1; x; x = x->next) {
        const int xn = static_cast<int>(x->count);
        for (int i = 0; i < xn; ++i) {
            const Word* xv = x->value + i * W;
            const Word* xc = x->care + i * W;
            for (const Block* y = l2; y; y = y->next) {
                const int yn = static_cast<int>(y->count);
                for (int j = 0; j < yn; ++j)
                    if (cubes_intersect(xv, xc, y->value + j * W, y->care + j * W, W)) return 0;
            }
        }
    }
    return 1;
}

Block* list_compact(const Block* l) {
    if (!l) return nullptr;
    Block* head = block_new();
    // Under check_only a non-null list gives one empty block; null gives null in either mode.
    if (check_only) return head;
    const int W = nwords;
    Block* tail = head;
    for (const Block* b = l; b; b = b->next) {
        const int n = static_cast<int>(b->count);
        for (int j = 0; j < n; ++j) {
            const int off = j * W;
            // list_add_cube returns the block it wrote into, so tail must follow it for the next
            // add.
            if (!cube_dead(b, off)) tail = list_add_cube(tail, b->value + off, b->care + off);
        }
    }
    return head;
}

}  // namespace logic
