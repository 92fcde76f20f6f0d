// The block pool and the plain operations on cube lists.
#include <cstring>
#include "logic/bf.h"
#include "logic/cube.h"
#include "base/mem.h"
#include "logic/pool.h"

namespace logic {

using base::mem_alloc;
using base::mem_free;

// Holds the shared sizes and flags and provides cube lists as chains of blocks drawn from a pool.
// block_new takes a block from block_free_list before it asks mem_alloc, and list_free puts whole
// chains back there instead of releasing memory, while live_blocks counts the blocks handed out.
// Copying, appending and indexing find cubes through nwords, the words per cube half, so a list
// must be read with the same nwords it was written with.
int nwords = 128;
int cubes_per_block = 1;
bool check_only = false;
int active_vars = 0;
long live_blocks = 0;

// Blocks handed back by list_free, chained through next.
static Block* block_free_list = nullptr;

void block_pool_reset() { block_free_list = nullptr; }

Block* block_new() {
    Block* b = block_free_list;
    if (b)
        block_free_list = b->next;
    else
        b = static_cast<Block*>(mem_alloc(sizeof(Block)));
    // A recycled block still has its old link and count, so both are cleared. Its value and care
    // areas keep stale words, and just the first count cubes may be read.
    b->next = nullptr;
    b->count = 0;
    ++live_blocks;
    return b;
}

// Once the end is found, the whole chain is spliced in front of the pool: 3 blocks lower
// live_blocks by 3, and the first of them is the next one block_new hands out. The list must not
// be used afterwards, since its last block now links into the pool.
void list_free(Block* list) {
    if (!list) return;
    Block* last = list;
    long n = 1;
    while (last->next) {
        last = last->next;
        ++n;
    }
    live_blocks -= n;
    last->next = block_free_list;
    block_free_list = list;
}

// A copy block by block; of each block's areas `words_per_cube` words per
// cube are copied, or the whole areas when it is 0.
static Block* copy_blocks(const Block* list, std::size_t words_per_cube) {
    Block* head = block_new();
    Block* dst = head;
    // The list must not be null, as its first block is read before any test for the end.
    for (const Block* src = list;;) {
        dst->count = src->count;
        // With words_per_cube 2 and a count of 5, 10 words of each area are copied; the rest of
        // the new block keeps whatever it held.
        const std::size_t bytes =
            words_per_cube ? sizeof(Word) * words_per_cube * src->count : sizeof dst->value;
        std::memcpy(dst->value, src->value, bytes);
        std::memcpy(dst->care, src->care, bytes);
        src = src->next;
        if (!src) break;
        Block* b = block_new();
        dst->next = b;
        dst = b;
    }
    return head;
}

Block* list_copy(const Block* list) { return copy_blocks(list, 0); }

Block* list_copy_cubes(const Block* list) {
    return copy_blocks(list, static_cast<std::size_t>(nwords));
}

// Fills the room in the target's last block before opening another. With 10 cubes per block, a
// tail holding 7 and a source block of 5, the first pass copies 3 cubes and the second puts 2 into
// a new block. The source is not changed.
void list_append(Block* target, const Block* source) {
    const int W = nwords;
    Block* tail = list_last(target);
    for (const Block* src = source; src; src = src->next) {
        int taken = 0;
        const int have = static_cast<int>(src->count);
        while (taken < have) {
            if (static_cast<int>(tail->count) >= cubes_per_block) {
                Block* b = block_new();
                tail->next = b;
                tail = b;
            }
            int n = cubes_per_block - static_cast<int>(tail->count);
            if (n > have - taken) n = have - taken;
            // A run of n cubes is n*W contiguous words in each area.
            const std::size_t bytes = static_cast<std::size_t>(n) * W * sizeof(Word);
            const int d = static_cast<int>(tail->count) * W;
            const int s = taken * W;
            std::memcpy(tail->value + d, src->value + s, bytes);
            std::memcpy(tail->care + d, src->care + s, bytes);
            tail->count += n;
            taken += n;
        }
    }
}

long list_count(const Block* list) {
    long n = 0;
    for (; list; list = list->next) n += list->count;
    return n;
}

int cube_compare(CubeRef a, CubeRef b) {
    return cube_compare_words(a.blk->value + a.off, a.blk->care + a.off,
                              b.blk->value + b.off, b.blk->care + b.off, nwords);
}

Block* list_add_cube(Block* tail, const Word* value, const Word* care) {
    int off;
    tail = list_add_slot(tail, off);
    copy_words(tail->value + off, value, nwords);
    copy_words(tail->care + off, care, nwords);
    return tail;
}

// k counts from 0 and must be below list_count(list), because the walk does not test for the end.
// With block counts 4 and 6, k = 5 gives cube 1 of the second block, at offset nwords.
CubeRef list_cube(Block* list, long k) {
    while (k >= static_cast<long>(list->count)) {
        k -= list->count;
        list = list->next;
    }
    return CubeRef{list, static_cast<int>(k) * nwords};
}

}  // namespace logic
