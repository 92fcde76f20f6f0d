// Sorting cube lists into cube_compare order without exact duplicates.
#include <algorithm>
#include <cstdint>
#include <functional>
#include "logic/bf.h"
#include "logic/cube.h"
#include "base/mem.h"

namespace logic {

using base::mem_alloc;
using base::mem_free;

// Puts the cubes of a list into descending order without exact repeats. list_sorted picks a form
// from nwords: with one or two words per half each cube is packed into an integer key, sorted as a
// number and unpacked, while wider cubes are sorted through references into the source blocks.
// These forms write a new list and leave the source to the caller, whereas list_sort_block_w1
// rewrites its block in place. Dropping repeats relies on the sort having put equal cubes side by
// side.
template <int FW>
static Block* sorted_words(Block* list) {
    const int W = FW ? FW : nwords;
    const long n = list_count(list);
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(CubeRef);
    auto* refs = static_cast<CubeRef*>(mem_alloc(bytes));
    long k = 0;
    for (Block* b = list; b; b = b->next)
        for (Word i = 0; i < b->count; ++i) refs[k++] = CubeRef{b, static_cast<int>(i) * W};

    // Just the references move. The comparisons read the words in the source blocks, which must
    // stay unchanged until the copying below is done.
    std::sort(refs, refs + n, [&](const CubeRef& x, const CubeRef& y) {
        return cube_compare_words(x.blk->value + x.off, x.blk->care + x.off,
                                  y.blk->value + y.off, y.blk->care + y.off, W) < 0;
    });

    Block* head = block_new();
    Block* tail = head;
    // These point at the last cube kept, still in the source blocks; null means none yet, so the
    // first cube is kept without a comparison.
    const Word* last_v = nullptr;
    const Word* last_c = nullptr;
    for (k = 0; k < n; ++k) {
        const Word* v = refs[k].blk->value + refs[k].off;
        const Word* c = refs[k].blk->care + refs[k].off;
        if (last_v && cube_compare_words(v, c, last_v, last_c, W) == 0) continue;
        tail = list_add_cube(tail, v, c);
        last_v = v;
        last_c = c;
    }
    mem_free(refs, bytes);
    return head;
}

Block* list_sorted_any(Block* list) {
    return with_width([&](auto fw) { return sorted_words<decltype(fw)::value>(list); });
}

// With one word per half a cube is a 64-bit key, care above value, and
// descending key order is cube_compare order.
static std::uint64_t key_w1(const Block* b, Word i) {
    // Care 3 with value 1 gives 0x0000000300000001. The cast has to come before the shift, because
    // a 32-bit word cannot be shifted by 32.
    return (static_cast<std::uint64_t>(b->care[i]) << 32) | b->value[i];
}

// Sorts n keys into descending order and writes them, each once, at the end
// of the list whose last block is `tail`.
static void emit_sorted_w1(std::uint64_t* keys, long n, Block* tail) {
    std::sort(keys, keys + n, std::greater<std::uint64_t>());
    const Word per_block = static_cast<Word>(cubes_per_block);
    for (long k = 0; k < n; ++k) {
        // Looking one key back is enough even if that key was itself skipped: 9, 9, 9, 4 is
        // written as 9, 4.
        if (k > 0 && keys[k] == keys[k - 1]) continue;
        // Room is checked just before a cube is written, so a new block is never left empty at the
        // end.
        if (tail->count >= per_block) {
            Block* nb = block_new();
            tail->next = nb;
            tail = nb;
        }
        const Word i = tail->count++;
        tail->care[i] = static_cast<Word>(keys[k] >> 32);
        tail->value[i] = static_cast<Word>(keys[k]);
    }
}

Block* list_sorted_w1(Block* list) {
    const long n = list_count(list);
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(std::uint64_t);
    auto* keys = static_cast<std::uint64_t*>(mem_alloc(bytes));
    long k = 0;
    for (Block* b = list; b; b = b->next)
        for (Word i = 0; i < b->count; ++i) keys[k++] = key_w1(b, i);
    Block* head = block_new();
    emit_sorted_w1(keys, n, head);
    mem_free(keys, bytes);
    return head;
}

// The block may hold at most AREA_WORDS cubes, the size of keys. If it holds no more than
// cubes_per_block, no further block is opened and its next link stays as it was.
void list_sort_block_w1(Block* b) {
    std::uint64_t keys[AREA_WORDS];
    const Word n = b->count;
    for (Word i = 0; i < n; ++i) keys[i] = key_w1(b, i);
    // The cubes are all in keys by now, so the count can go to 0 and emit_sorted_w1 refills the
    // block from its start.
    b->count = 0;
    emit_sorted_w1(keys, n, b);
}

// With two words per half a cube is a 128-bit key: care word 1, care word 0,
// value word 1, value word 0, from the top; descending key order is again
// cube_compare order.
Block* list_sorted_w2(Block* list) {
    using Key = unsigned __int128;
    const long n = list_count(list);
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(Key);
    auto* keys = static_cast<Key*>(mem_alloc(bytes));
    long k = 0;
    for (Block* b = list; b; b = b->next)
        for (Word i = 0; i < b->count; ++i) {
            const Word* v = b->value + 2 * i;
            const Word* c = b->care + 2 * i;
            // The higher word goes on top because cube_compare_words decides on it first: care
            // words {0, 1} give a larger key than {1, 0} and so come earlier.
            keys[k++] = (static_cast<Key>(c[1]) << 96) | (static_cast<Key>(c[0]) << 64) |
                        (static_cast<Key>(v[1]) << 32) | static_cast<Key>(v[0]);
        }

    std::sort(keys, keys + n, std::greater<Key>());

    const Word per_block = static_cast<Word>(cubes_per_block);
    Block* head = block_new();
    Block* tail = head;
    for (k = 0; k < n; ++k) {
        if (k > 0 && keys[k] == keys[k - 1]) continue;
        if (tail->count >= per_block) {
            Block* nb = block_new();
            tail->next = nb;
            tail = nb;
        }
        const Word i = tail->count++;
        // Each cast keeps the low 32 bits of the shifted key, which undoes the packing above;
        // shifts and word indexes must match it.
        tail->care[2 * i + 1] = static_cast<Word>(keys[k] >> 96);
        tail->care[2 * i] = static_cast<Word>(keys[k] >> 64);
        tail->value[2 * i + 1] = static_cast<Word>(keys[k] >> 32);
        tail->value[2 * i] = static_cast<Word>(keys[k]);
    }
    mem_free(keys, bytes);
    return head;
}

Block* list_sorted(Block* list) {
    if (nwords == 1) return list_sorted_w1(list);
    if (nwords == 2) return list_sorted_w2(list);
    return list_sorted_any(list);
}

}  // namespace logic
