// Exact duplicates in a cube list, dropped in place of their first
// occurrence's order.
#include <cstring>

#include "base/mem.h"
#include "logic/bf.h"
#include "logic/cube.h"

namespace logic {

namespace {

// Drops exact repeats from a cube list, keeping the first of each and the order of the rest.
// list_unique builds a new list and returns it if something was dropped, else null; up to
// SHORT_LIST cubes are compared pair by pair, and longer lists go through a hash table that points
// into the source blocks. list_drop_repeats takes over its argument: it packs a short single block
// in place, or else swaps the list for the result of list_unique and frees the old one, so callers
// must go on with the returned pointer.
std::uint64_t cube_hash(const Word* v, const Word* c, int w_count) {
    std::uint64_t h = 1469598103934665603ull;
    for (int w = 0; w < w_count; ++w) {
        h = (h ^ v[w]) * 1099511628211ull;
        h = (h ^ c[w]) * 1099511628211ull;
    }
    // The table index uses the low bits of h, and the low bits of a product depend only on the low
    // bits of its factors, so higher bits are folded in.
    return h ^ (h >> 29);
}

bool same_cube(const Word* va, const Word* ca, const Word* vb, const Word* cb, int w_count) {
    for (int w = 0; w < w_count; ++w)
        if (va[w] != vb[w] || ca[w] != cb[w]) return false;
    return true;
}

// A short list is searched pair by pair: first for a repeat at all, then,
// when there is one, to write the cubes that are new.
constexpr long SHORT_LIST = 24;

// Gathers the cubes of a short list; false when they are all different.
bool gather_short(const Block* list, const Word** v, const Word** c) {
    const int W = nwords;
    long k = 0;
    bool repeat = false;
    for (const Block* b = list; b; b = b->next)
        for (Word i = 0; i < b->count; ++i, ++k) {
            v[k] = b->value + i * W;
            c[k] = b->care + i * W;
            // Once a repeat is found the comparing stops, but the gathering goes on, since
            // unique_short needs the pointers to all cubes.
            for (long j = 0; j < k && !repeat; ++j) repeat = same_cube(v[j], c[j], v[k], c[k], W);
        }
    return repeat;
}

Block* unique_short(const Word** v, const Word** c, long n) {
    const int W = nwords;
    ListWriter out;
    for (long k = 0; k < n; ++k) {
        bool seen = false;
        // Cubes already dropped are compared too, which does no harm, as each equals one that was
        // kept.
        for (long j = 0; j < k && !seen; ++j) seen = same_cube(v[j], c[j], v[k], c[k], W);
        if (seen) continue;
        const Word s = out.slot() * static_cast<Word>(W);
        copy_words(out.tail->value + s, v[k], W);
        copy_words(out.tail->care + s, c[k], W);
    }
    return out.finish();
}

}  // namespace

Block* list_unique(const Block* list) {
    const long n = list_count(list);
    if (n < 2) return nullptr;
    if (n <= SHORT_LIST) {
        const Word* v[SHORT_LIST];
        const Word* c[SHORT_LIST];
        return gather_short(list, v, c) ? unique_short(v, c, n) : nullptr;
    }
    const int W = nwords;
    // The size is a power of two, so that & (slots - 1) wraps an index, and at least 2n, so that
    // null slots remain to end every probe. 25 cubes get 64 slots.
    std::size_t slots = 4;
    while (slots < static_cast<std::size_t>(2 * n)) slots *= 2;
    // Each slot holds a cube kept so far, or null.
    struct Slot {
        const Word* value;
        const Word* care;
    };
    auto* table = static_cast<Slot*>(base::mem_alloc(sizeof(Slot) * slots));
    std::memset(static_cast<void*>(table), 0, sizeof(Slot) * slots);
    ListWriter out;
    bool dropped = false;
    for (const Block* b = list; b; b = b->next) {
        for (Word i = 0; i < b->count; ++i) {
            const Word* v = b->value + i * W;
            const Word* c = b->care + i * W;
            std::size_t k = cube_hash(v, c, W) & (slots - 1);
            while (table[k].value && !same_cube(table[k].value, table[k].care, v, c, W))
                k = (k + 1) & (slots - 1);
            if (table[k].value) {
                dropped = true;
                continue;
            }
            // The entry points at the source cube, not the copy; the source must outlive the
            // table.
            table[k] = {v, c};
            const Word s = out.slot() * static_cast<Word>(W);
            copy_words(out.tail->value + s, v, W);
            copy_words(out.tail->care + s, c, W);
        }
    }
    base::mem_free(table, sizeof(Slot) * slots);
    Block* result = out.finish();
    // The copy is built even when nothing repeats. It then goes back to the pool, and null tells
    // the caller to keep its own list.
    if (dropped) return result;
    list_free(result);
    return nullptr;
}

Block* list_drop_repeats(Block* list) {
    // kept never passes k, so a write cannot hit a cube that is still to be read. With equal
    // cares, values 5, 5, 7 become 5, 7 and the count 2.
    if (list && !list->next && list->count <= SHORT_LIST && nwords == 1) {
        Word kept = 0;
        for (Word k = 0; k < list->count; ++k) {
            const Word v = list->value[k], c = list->care[k];
            bool seen = false;
            for (Word j = 0; j < kept && !seen; ++j) seen = list->value[j] == v && list->care[j] == c;
            if (seen) continue;
            list->value[kept] = v;
            list->care[kept] = c;
            ++kept;
        }
        list->count = kept;
        return list;
    }
    if (list && !list->next && list->count <= SHORT_LIST) {
        const int W = nwords;
        Word kept = 0;
        for (Word k = 0; k < list->count; ++k) {
            const Word* v = list->value + k * W;
            const Word* c = list->care + k * W;
            bool seen = false;
            for (Word j = 0; j < kept && !seen; ++j)
                seen = same_cube(list->value + j * W, list->care + j * W, v, c, W);
            if (seen) continue;
            // Until the first drop the cube is already in its place and needs no copy.
            if (kept != k) {
                copy_words(list->value + kept * W, v, W);
                copy_words(list->care + kept * W, c, W);
            }
            ++kept;
        }
        list->count = kept;
        return list;
    }
    // A null list also comes here: it counts 0 cubes, list_unique gives null and the null list is
    // returned.
    Block* u = list_unique(list);
    if (!u) return list;
    list_free(list);
    return u;
}

}  // namespace logic
