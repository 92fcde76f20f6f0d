// Boolean function handles: the pool, reference counts and complement
// partners, the two constants, sorting, and the algebra on functions.
#include <cstring>
#include <initializer_list>
#include "logic/bf.h"
#include "base/mem.h"
#include "logic/pool.h"
#include "logic/sharp.h"

namespace logic {

using base::mem_alloc;
using base::mem_free;

BF* bf_one = nullptr;
BF* bf_zero = nullptr;
long live_functions = 0;

// Handles given back, chained through their complement field.
static BF* handle_free_list = nullptr;

void bf_init() {
    block_pool_reset();
    handle_free_list = nullptr;
    cubes_per_block = AREA_WORDS / nwords;

    // The universal cube: every care and value word clear, in all 128 words,
    // so the list stays valid whatever W becomes later.
    Block* one = block_new();
    one->count = 1;
    std::memset(one->value, 0, sizeof one->value);
    std::memset(one->care, 0, sizeof one->care);

    bf_one = bf_new();
    bf_one->list = one;
    bf_one->flags = BF_MINIMAL;
    bf_zero = bf_new();
    bf_zero->list = block_new();
    bf_zero->flags = BF_MINIMAL;
    bf_one->complement = bf_zero;
    bf_zero->complement = bf_one;
}

BF* bf_new() {
    BF* h = handle_free_list;
    if (h)
        handle_free_list = h->complement;
    else
        h = static_cast<BF*>(mem_alloc(sizeof(BF)));
    h->list = nullptr;
    h->complement = nullptr;
    h->refs = 1;
    h->flags = 0;
    ++live_functions;
    return h;
}

static void handle_free(BF* h) {
    if (h->list) list_free(h->list);
    h->list = nullptr;
    --live_functions;
    h->complement = handle_free_list;
    handle_free_list = h;
}

void bf_release_last(BF* h) {
    BF* c = h->complement;
    if (c) {
        // Kept alive as the cached complement of a referenced partner.
        if (c->refs > 0) return;
        handle_free(c);
    }
    handle_free(h);
}

void bf_sort_unsorted(BF* h) {
    h->flags |= BF_SORTED;
    if (list_at_most_one(h->list)) return;
    if (nwords == 1 && !h->list->next) {
        list_sort_block_w1(h->list);
        return;
    }
    Block* sorted = list_sorted(h->list);
    list_free(h->list);
    h->list = sorted;
}

// A new handle for a freshly built list; a list of at most one cube is
// already in minimized form.
static BF* bf_from_list(Block* list) {
    BF* h = bf_new();
    h->list = list;
    if (list_at_most_one(list)) h->flags = BF_MINIMAL;
    return h;
}

BF* bf_not(BF* a) {
    if (check_only) return bf_addref(bf_zero);
    if (a->list->count == 0) return bf_addref(bf_one);
    if (a == bf_one) return bf_addref(bf_zero);
    BF* c = a->complement;
    if (c && c->list) return bf_addref(c);

    Block* r = list_sharp(bf_one->list, a->list);
    if (r == bf_one->list) return bf_addref(bf_one);
    if (c) {
        // The partner's list had been taken away: give it the new one.
        c->list = r;
        return bf_addref(c);
    }
    c = bf_new();
    c->list = r;
    a->complement = c;
    c->complement = a;
    return c;
}

BF* bf_and(BF* a, BF* b) {
    if (check_only || a->list->count == 0 || b->list->count == 0) return bf_addref(bf_zero);
    if (a == bf_one) return bf_addref(b);
    if (b == bf_one) return bf_addref(a);
    return bf_from_list(list_and(a->list, b->list));
}

// Two single blocks of one-word cubes, x's cubes first, into `out`, which
// has room for both.
static void blocks_or_w1(const Block* x, const Block* y, Block* out) {
    // One cube at a time: the blocks are short, and calls to copy the areas
    // of each would cost more than the copying.
    Word n = 0;
    for (const Block* from : {x, y}) {
        const Word m = from->count;
        for (Word i = 0; i < m; ++i, ++n) {
            out->value[n] = from->value[i];
            out->care[n] = from->care[i];
        }
    }
    out->count = n;
}

BF* bf_local_copy(const BF* b) {
    BF* h = bf_new();
    h->list = list_copy_cubes(b->list);  // one block of the current width
    h->flags = b->flags & ~BF_LOCAL;
    return h;
}

BF* bf_or(BF* a, BF* b) {
    if (check_only) return bf_addref(bf_zero);
    if (a->list->count == 0) return bf_keep(b);
    if (b->list->count == 0) return bf_addref(a);
    if (list_is_one(a->list) || list_is_one(b->list)) return bf_addref(bf_one);
    const Block* x = a->list;
    const Block* y = b->list;
    if (nwords == 1 && !x->next && !y->next && x->count + y->count <= static_cast<Word>(cubes_per_block)) {
        // Two single blocks of one-word cubes into one.
        BF* h = bf_new();
        h->list = block_new();
        blocks_or_w1(x, y, h->list);
        return h;
    }
    // Both lists hold cubes, so the result holds two or more and is laid
    // out for the current width: only the words of a's cubes are copied.
    BF* h = bf_new();
    h->list = list_copy_cubes(a->list);
    list_append(h->list, b->list);
    return h;
}

BF* bf_or_local(BF* a, BF* b, LocalBF& local) {
    const Block* x = a->list;
    const Block* y = b->list;
    if (check_only || nwords != 1 || x->count == 0 || y->count == 0 || x->next || y->next ||
        x->count + y->count > static_cast<Word>(cubes_per_block) || list_is_one(x) || list_is_one(y))
        return bf_or(a, b);
    local.block.next = nullptr;
    blocks_or_w1(x, y, &local.block);
    return local_handle(local, 0);
}

BF* bf_or_distinct_new(BF* a, BF* b) {
    const Block* x = a->list;
    const Block* y = b->list;
    if (short_union(x, y)) {
        // One pass over both into one block, each cube once.
        BF* h = bf_new();
        h->flags = BF_DISTINCT;
        Block* out = block_new();
        h->list = out;
        Word n = 0;
        auto put = [&](Word v, Word c) {
            for (Word j = 0; j < n; ++j)
                if (out->value[j] == v && out->care[j] == c) return;
            out->value[n] = v;
            out->care[n] = c;
            ++n;
        };
        const Word xn = x->count, yn = y->count;
        for (Word i = 0; i < xn; ++i) put(x->value[i], x->care[i]);
        for (Word i = 0; i < yn; ++i) put(y->value[i], y->care[i]);
        out->count = n;
        return h;
    }
    if (check_only || x->count == 0 || y->count == 0 || list_is_one(x) || list_is_one(y))
        return bf_or(a, b);
    BF* h = bf_or(a, b);
    h->list = list_drop_repeats(h->list);
    return h;
}

BF* bf_and_not(BF* a, BF* b) {
    if (check_only || b == bf_one) return bf_addref(bf_zero);
    if (b->list->count == 0) return bf_addref(a);
    Block* r = list_sharp(a->list, b->list);
    if (r == a->list) return bf_addref(a);
    return bf_from_list(r);
}

BF* bf_xor(BF* a, BF* b) {
    if (check_only) return bf_addref(bf_zero);
    if (a->list->count == 0) return bf_addref(b);
    if (b->list->count == 0) return bf_addref(a);
    BF* t1 = bf_and_not(a, b);
    BF* t2 = bf_and_not(b, a);
    BF* r = bf_or(t1, t2);
    bf_release(t1);
    bf_release(t2);
    return r;
}

}  // namespace logic
