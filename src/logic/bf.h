// Cubes, cube lists and reference-counted Boolean functions.
#pragma once
#include <cstdint>

namespace logic {

using Word = std::uint32_t;

constexpr int AREA_WORDS = 128;   // words of each of the value and care areas
constexpr int MAX_NWORDS = 128;

// The fixed storage unit of cube lists (and of string texts).
// Cube i occupies value[i*W .. i*W+W-1] and care[i*W .. i*W+W-1].
struct Block {
    Block* next;
    Word count;
    Word value[AREA_WORDS];
    Word care[AREA_WORDS];
};

// Text blocks reuse cube blocks: the text starts where count starts.
constexpr int TEXT_BLOCK_CHARS = 1024;
inline char* block_text(Block* b) { return reinterpret_cast<char*>(&b->count); }
inline const char* block_text(const Block* b) { return reinterpret_cast<const char*>(&b->count); }

// Function handle flags.
constexpr std::uint32_t BF_LEVEL        = 0x003F;
constexpr std::uint32_t BF_HAZARD_FREE  = 0x0800;
constexpr std::uint32_t BF_MIN_LITERALS = 0x1000;
constexpr std::uint32_t BF_MIN_TERMS    = 0x2000;
constexpr std::uint32_t BF_MINIMAL      = 0x4000;
constexpr std::uint32_t BF_SORTED       = 0x8000;
// The list was built with each cube once (bf_or_distinct); an operation that
// changes the list in place without keeping that sets new flags.
constexpr std::uint32_t BF_DISTINCT     = 0x20000;

// A Boolean function: a cube list owned exclusively, a complement partner
// (a link, not a counted reference), a reference count and flags.
struct BF {
    Block* list;
    BF* complement;
    std::int32_t refs;
    std::uint32_t flags;
};

// A cube within a list: the block and the word offset i*W in either area.
struct CubeRef {
    Block* blk;
    int off;
};

extern int nwords;            // W: words per half of a cube
// True while a program is only being checked: the algebra, the sharp, the
// complement and list_compact then compute nothing and give the constant
// zero (an empty list).
extern bool check_only;
extern int cubes_per_block;   // 128 / W
// The number of variable positions in use by the cube space: the number of
// declared variables, or the support size while a minimization runs in a
// narrowed space.
extern int active_vars;
extern BF* bf_one;
extern BF* bf_zero;
extern long live_blocks;
extern long live_functions;

void bf_init();

Block* block_new();
void list_free(Block* list);
Block* list_copy(const Block* list);
// The same blocks with the same cubes, copying only the words the cubes of
// the current width use: for lists whose layout is that of the current
// width anyway (more than one cube).
Block* list_copy_cubes(const Block* list);
// The list without exact duplicate cubes, each kept where it first stands;
// null when the list holds no duplicate.
Block* list_unique(const Block* list);
// The same in place: the list without its repeats, which is the list itself
// (a short list of one block loses them where it stands) or a new one (the
// old one is freed).
Block* list_drop_repeats(Block* list);
void list_append(Block* target, const Block* source);
long list_count(const Block* list);
Block* list_complement(const Block* list);
int cube_compare(CubeRef a, CubeRef b);

BF* bf_new();
inline BF* bf_addref(BF* h) {
    if (h) ++h->refs;
    return h;
}
// Frees a handle whose last reference went (with its complement partner
// when that is referenced no more either).
void bf_release_last(BF* h);
inline void bf_release(BF* h) {
    if (h && --h->refs < 1) bf_release_last(h);
}
// Puts the function's cubes in cube_compare order, once: the handle keeps
// BF_SORTED from then on.
void bf_sort_unsorted(BF* h);
inline void bf_sort(BF* h) {
    if (!(h->flags & BF_SORTED)) bf_sort_unsorted(h);
}

BF* bf_not(BF* a);
BF* bf_and(BF* a, BF* b);
// A function that lives in its caller's frame for the length of one
// operation: the handle and its one block never go to the pools.  No
// operation keeps it: where bf_or would hand it back, it hands back a copy.
constexpr std::uint32_t BF_LOCAL = 0x10000;
struct LocalBF {
    BF handle;
    Block block;
};
// bf_and, built in `local` when the product of two single blocks of
// one-word cubes fits one block.  The caller lets the result go with
// bf_release_local.
inline BF* bf_and_local(BF* a, BF* b, LocalBF& local);
inline void bf_release_local(BF* h) {
    if (!(h->flags & BF_LOCAL)) bf_release(h);
}
// A new handle with a copy of a local function's list and flags.
BF* bf_local_copy(const BF* b);
// The handle b with one more reference, for a caller that keeps it; a copy
// where b lives in a caller's frame.
inline BF* bf_keep(BF* b) { return (b->flags & BF_LOCAL) ? bf_local_copy(b) : bf_addref(b); }
BF* bf_or(BF* a, BF* b);
// bf_or, built in `local` when two single blocks of one-word cubes, neither
// empty nor the constant one, fit one block.
BF* bf_or_local(BF* a, BF* b, LocalBF& local);
// bf_or whose new list holds each cube once, where it first stands (an
// operand or constant that bf_or hands back, when the other operand is empty
// or a list is the constant one, is handed back as it is).  When b adds no
// cube to a short list a that only the caller holds, that holds each cube
// once and caches no complement, and whose flags say no more than that it is
// sorted or distinct, a itself is handed back: a new list would be a copy of
// it.  A new list is marked BF_DISTINCT.
inline BF* bf_or_distinct(BF* a, BF* b);
// bf_or_distinct where a is not handed back for b adding nothing.
BF* bf_or_distinct_new(BF* a, BF* b);
BF* bf_and_not(BF* a, BF* b);
BF* bf_xor(BF* a, BF* b);
// !bf_empty(bf_and(a, b)) without building the product.
inline bool bf_meets(const BF* a, const BF* b);

// True when the function's list holds no cube.
inline bool bf_empty(const BF* h) { return h->list->count == 0; }

// ---- Helpers on cube lists ----

// True when the list holds no cube or exactly one.
inline bool list_at_most_one(const Block* list) {
    return list->next == nullptr && list->count <= 1;
}

// The last block of a list (where cubes are appended).
inline Block* list_last(Block* list) {
    while (list->next) list = list->next;
    return list;
}

// Takes the next free slot at the end of a list whose last block is `tail`,
// chaining a new block when `tail` is full. Returns the block that holds the
// slot (the new last block) and stores the slot's word offset in `off`.
// The slot's words are not cleared.
inline Block* list_add_slot(Block* tail, int& off) {
    if (static_cast<int>(tail->count) >= cubes_per_block) {
        Block* b = block_new();
        tail->next = b;
        tail = b;
    }
    off = static_cast<int>(tail->count++) * nwords;
    return tail;
}

// Appends a copy of the cube (W value words, W care words) to the list whose
// last block is `tail`; returns the new last block.
Block* list_add_cube(Block* tail, const Word* value, const Word* care);

// The k-th cube of a list, counted from 0; k must be below list_count.
CubeRef list_cube(Block* list, long k);

// A cube whose care words are all 0 (the constant one).
inline bool cube_universal(const Block* b, int off) {
    for (int w = 0; w < nwords; ++w)
        if (b->care[off + w] != 0) return false;
    return true;
}

// The product of two lists as the AND of every pair of intersecting cubes,
// a's cubes in the outer loop. The single-word form is used when W is 1 and
// gives the same cubes in the same order.
Block* list_and(const Block* a, const Block* b);
Block* list_and_any(const Block* a, const Block* b);
Block* list_and_w1(const Block* a, const Block* b);
// The product of two blocks of one-word cubes into `out`, which has room for
// every pair: the cubes of list_and in the same order.
inline void blocks_and_w1(const Block* a, const Block* b, Block* out) {
    Word n = 0;
    const Word xn = a->count, yn = b->count;
    for (Word i = 0; i < xn; ++i) {
        const Word xv = a->value[i], xc = a->care[i];
        for (Word j = 0; j < yn; ++j) {
            const Word yv = b->value[j], yc = b->care[j];
            if ((xv ^ yv) & xc & yc) continue;
            out->value[n] = xv | yv;
            out->care[n] = xc | yc;
            ++n;
        }
    }
    out->count = n;
}
// Some cube of a and some cube of b have a point in common.
bool list_meets(const Block* a, const Block* b);
// The same for two blocks of one-word cubes.
inline bool blocks_meet_w1(const Block* a, const Block* b) {
    const Word xn = a->count, yn = b->count;
    for (Word i = 0; i < xn; ++i) {
        const Word xv = a->value[i], xc = a->care[i];
        for (Word j = 0; j < yn; ++j)
            if (!((xv ^ b->value[j]) & xc & b->care[j])) return true;
    }
    return false;
}

inline bool bf_meets(const BF* a, const BF* b) {
    if (check_only || a->list->count == 0 || b->list->count == 0) return false;
    if (a == bf_one || b == bf_one) return true;
    if (nwords == 1 && !a->list->next && !b->list->next) return blocks_meet_w1(a->list, b->list);
    return list_meets(a->list, b->list);
}

// The handle of a function built in `local`'s block, with one reference.
inline BF* local_handle(LocalBF& local, std::uint32_t flags) {
    local.handle.list = &local.block;
    local.handle.complement = nullptr;
    local.handle.refs = 1;
    local.handle.flags = BF_LOCAL | flags;
    return &local.handle;
}

inline BF* bf_and_local(BF* a, BF* b, LocalBF& local) {
    const Block* x = a->list;
    const Block* y = b->list;
    if (check_only || x->count == 0 || y->count == 0 || a == bf_one || b == bf_one || nwords != 1 || x->next ||
        y->next || x->count * y->count > static_cast<Word>(cubes_per_block))
        return bf_and(a, b);
    local.block.next = nullptr;
    blocks_and_w1(x, y, &local.block);
    return local_handle(local, local.block.count <= 1 ? BF_MINIMAL : 0);
}

// A list that is exactly one universal cube.
inline bool list_is_one(const Block* list) {
    return list->next == nullptr && list->count == 1 && cube_universal(list, 0);
}

// Unions of at most this many cubes of one word are built in one pass.
constexpr Word SHORT_UNION = 24;

// Two single blocks of one-word cubes that bf_or_distinct joins in one pass:
// each holds a cube, neither is the constant one (a lone cube without
// care), and together they are short.
inline bool short_union(const Block* x, const Block* y) {
    return !check_only && nwords == 1 && !x->next && !y->next && x->count != 0 && y->count != 0 &&
           x->count + y->count <= SHORT_UNION && !list_is_one(x) && !list_is_one(y);
}

// No cube of the single block x stands in it twice (one-word cubes).
inline bool list_distinct(const Block* x) {
    const Word n = x->count;
    for (Word i = 1; i < n; ++i)
        for (Word j = 0; j < i; ++j)
            if (x->value[j] == x->value[i] && x->care[j] == x->care[i]) return false;
    return true;
}

// Every cube of the single block y stands in the single block x (one-word
// cubes).
inline bool list_holds_all(const Block* x, const Block* y) {
    const Word xn = x->count, yn = y->count;
    for (Word i = 0; i < yn; ++i) {
        Word j = 0;
        while (j < xn && (x->value[j] != y->value[i] || x->care[j] != y->care[i])) ++j;
        if (j == xn) return false;
    }
    return true;
}

inline BF* bf_or_distinct(BF* a, BF* b) {
    const Block* x = a->list;
    const Block* y = b->list;
    const std::uint32_t f = a->flags & ~BF_DISTINCT;
    if (short_union(x, y) && a->refs == 1 && !a->complement &&
        (f == BF_SORTED || (f == 0 && ((a->flags & BF_DISTINCT) || list_distinct(x)))) && list_holds_all(x, y))
        return bf_addref(a);
    return bf_or_distinct_new(a, b);
}

// A new list with the cubes of `list` in cube_compare order, exact
// duplicates removed. The single-word form is used when W is 1, and a
// two-word form (a 128-bit key per cube) when W is 2; all give one order.
Block* list_sorted(Block* list);
Block* list_sorted_any(Block* list);
Block* list_sorted_w1(Block* list);
Block* list_sorted_w2(Block* list);
// The same order in place, for a list of one block when W is 1.
void list_sort_block_w1(Block* block);

}  // namespace logic
