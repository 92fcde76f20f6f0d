// The exact minimizer's records and internal steps, shared by its three
// files: exact.cpp (the entry, the pools, the shortcuts), primes.cpp (prime
// generation on the splitting tree) and covering.cpp (the covering on the
// implicit table that the merge links form).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "logic/bf.h"
#include "minimize/exact_cover.h"

namespace minimize {

using logic::Block;
using logic::BF;
using logic::Word;

// Implicant and split-node cubes hold EXACT_WORDS words per half.

// Implicant flags. Generation: 0x01 the implicant contains a whole cube of
// F, 0x02 it was merged from a cube of DC. Covering: 0x01 an essential
// check is due, 0x02 a dominance check is due, 0x04 active (takes part in
// the covering), 0x08 chosen in the winning branch of the last comparison.
constexpr std::uint32_t IMP_F = 0x01;
constexpr std::uint32_t IMP_DC = 0x02;
constexpr std::uint32_t IMP_ESSENTIAL_DUE = 0x01;
constexpr std::uint32_t IMP_DOMINANCE_DUE = 0x02;
constexpr std::uint32_t IMP_ACTIVE = 0x04;
constexpr std::uint32_t IMP_WON = 0x08;

// Column states.
constexpr std::uint32_t COL_OPEN = 0;
constexpr std::uint32_t COL_CHOSEN = 16;
constexpr std::uint32_t COL_EXCLUDED = 32;

struct Implicant;
struct Column;

// Six implicant slots; an empty slot is null.
constexpr int LINK_SLOTS = 6;
struct LinkChunk {
    LinkChunk* next;
    Implicant* slot[LINK_SLOTS];
};

struct Implicant {
    Implicant* next;      // in a tree node's list, then in the gathered list
    LinkChunk* sources;   // the implicants this one was merged from
    LinkChunk* derived;   // the implicants merged from this one
    Word value[EXACT_WORDS];
    Word care[EXACT_WORDS];
    std::uint32_t flags;
    Column* column;       // during covering
    int literals;         // care bits: the cost
    Implicant* visit;     // visit stack link; null when not visited
    std::uint8_t walked;  // how far a walk has gone on through it (WALK_*)
};

// How far the walk in hand has gone on through a visited implicant.
constexpr std::uint8_t WALK_NONE = 0;     // not at all
constexpr std::uint8_t WALK_DERIVED = 1;  // along its derived links
constexpr std::uint8_t WALK_ALL = 2;      // along all its links

struct SplitNode {
    SplitNode* child[2];
    Word split_bit;       // the split variable: bit mask and word
    int split_word;
    Word path_value[EXACT_WORDS];  // the literals of the splits down to here
    Word path_care[EXACT_WORDS];
    Implicant* list;
    SplitNode* next;      // the next node of the same depth
};

// An implicant's place in the covering. The three covering lists chain
// column records; `back` is the address of the field that points to this
// record (null when the record is on no list).
struct Column {
    Column* next;
    Column** back;
    Implicant* owner;
    Implicant* all_next;  // the next implicant in the list of all implicants
    Implicant* alt_next;  // the next implicant of an alternative solution
    Column* saved;        // the record of the enclosing branch
    Block* own;           // the points of F it covers that nothing chosen covers
    Block* saved_own;
    std::uint32_t state;
};

// ---- pools: 32 records at a time, counted, handed back after every call ----

struct RecordPool {
    void* free_list;
    long in_use;
    std::size_t size;
};

extern RecordPool implicant_pool;
extern RecordPool chunk_pool;
extern RecordPool node_pool;
extern RecordPool column_pool;

void* pool_take(RecordPool& pool);
void pool_give(RecordPool& pool, void* record);
// Hands every free record back to the heap.
void pool_release(RecordPool& pool);

Implicant* implicant_new();
void implicant_free(Implicant* imp);  // with its link chunks
Column* column_new();
void column_free(Column* col);        // with its own-part lists

// ---- shared state ----

constexpr int DEPTH_BUCKETS = 4096;

extern SplitNode* depth_bucket[DEPTH_BUCKETS];
extern int tree_depth;
extern int max_tree_depth;
extern Implicant* all_implicants;   // the list of all implicants
extern Column* check_list;          // the three covering lists' head records
extern Column* open_list;
extern Column* chosen_list;
extern Implicant* alt_solution;
extern int cover_depth;
extern Block* remainder;            // of the essential check in hand
extern Implicant* excluding;        // the implicant being excluded

// The visit stack: an implicant is visited exactly when its visit link is
// not null; the sentinel ends the stack.
extern Implicant visit_sentinel;
extern Implicant* visit_top;
inline bool visited(const Implicant* u) { return u->visit != nullptr; }
inline void mark_visited(Implicant* u) {
    u->visit = visit_top;
    visit_top = u;
}
void clear_visits();

// Empties every list and counter of the exact minimizer.
void exact_reset();

// ---- links ----

// a becomes a source of c, c a derived implicant of a.
void link_implicants(Implicant* a, Implicant* c);

// ---- the steps ----

// The gathered list of all prime implicants of F + DC, with their links.
Implicant* generate_primes(const BF* f, const BF* dc);
void covering_setup(Implicant* gathered, const BF* dc);
void cover_search(bool essentials_first);
void check_essentials();
void check_dominance();
void choose_implicant(Implicant* v);
void exclude_implicant(Implicant* v);
bool implicants_meet(const Implicant* a, const Implicant* b);
void cover_component(Implicant* p);
void restore_component();
void pick_better(Column* outer_chosen);
// Takes the with-solution (take_without false) or the without-solution of
// the component in hand, as pick_better does once it has compared them.
void take_solution(Column* outer_chosen, bool take_without);
// One round of the branching on the component of p: its first open
// implicant chosen and searched (the cover left in alt_solution), then
// excluded and searched again (the cover left in chosen_list).  The
// implicant it branched on.
Implicant* branch_on_component(Implicant* p);
void free_exact();

// ---- bounding the search ----
//
// A branch of a component matters only while it can still be taken: the
// without-branch is taken only when it comes out strictly smaller than the
// with-solution (fewer implicants, or as many with fewer literals), and a
// branch nested in a without-branch matters only while that one can still
// come out so. A search that can no longer matter is lost: it stops, and
// the branching that started it takes the other branch (which the full
// search takes as well whenever the choice matters); when both branches
// are lost, the search around them is lost too. Lost branches never run
// the greedy step, so a cover may keep its proof where the full search
// loses it in a branch that cannot be taken; the covers are the same.

// Cuts lost branches short; tests turn it off to compare with the full search.
extern bool exact_prune;

// A without-branch must get strictly under the cost of its with-solution:
// fewer implicants, or as many with fewer literals, counted from the
// chosen list of the covering depth base.
struct SearchTarget {
    long terms;
    long literals;
    int base;
};

// The targets of the without-branches around the search in hand, the
// outermost first. A search is lost when its every cover makes one of them
// fail: the branch it serves, or one around it, is then not taken.
constexpr int MAX_COVER_DEPTH = 64;
extern SearchTarget search_targets[MAX_COVER_DEPTH];
extern int target_count;
// Set by the search that found itself lost; read and cleared by the
// branching that searched it.
extern bool search_lost;
// Set by branch_on_component: which of its two searches were lost.
extern bool with_lost;
extern bool without_lost;

// Searches found lost since the program started, and on the way the bounds
// the dual raised above the independent points and those raised by one
// because no cover can be as small as the independent points (for tests
// and benchmarks).
extern long lost_searches;
extern long dual_bounds;
extern long narrowed_bounds;

// The chosen list of the search at each covering depth.
extern Column* chosen_at[MAX_COVER_DEPTH];

// Implicants and literals: a bound on what covers cost, or what was chosen.
struct CoverBound {
    long terms;
    long literals;
};

// Is the search in hand lost against one of the targets, with the open
// implicants of open still to cover? Sets search_lost when it is. The
// independent points are tried first; when they fall a little short, the
// weak duality of the linear relaxation over the same points (never less).
bool branch_lost(const Column* open);
// Gives back the frames of the link walks.
void walk_stack_release();

// Records of all four pools still in use.
long exact_records_in_use();
// After free_exact: a record still in use is internal error 1201.
void check_pools();

// ---- cube words ----

// Runs fn with the word count (1..4) as a compile-time constant.
template <typename Fn>
inline decltype(auto) with_exact_width(Fn&& fn) {
    switch (logic::nwords) {
    case 1: return fn(std::integral_constant<int, 1>{});
    case 2: return fn(std::integral_constant<int, 2>{});
    case 3: return fn(std::integral_constant<int, 3>{});
    default: return fn(std::integral_constant<int, 4>{});
    }
}

// Does cube a contain cube b (every literal of a is a literal of b)?
template <int W>
inline bool cube_contains(const Word* av, const Word* ac, const Word* bv, const Word* bc) {
    Word miss = 0;
    for (int w = 0; w < W; ++w) miss |= (ac[w] & ~bc[w]) | ((av[w] ^ bv[w]) & ac[w]);
    return miss == 0;
}

template <int W>
inline bool cubes_meet(const Word* av, const Word* ac, const Word* bv, const Word* bc) {
    Word clash = 0;
    for (int w = 0; w < W; ++w) clash |= (av[w] ^ bv[w]) & ac[w] & bc[w];
    return clash == 0;
}

// Own parts and remainders: lists of the narrowed space.
inline bool list_empty(const Block* l) { return l->count == 0; }

// Does some cube of the list meet the cube (value, care)?
bool list_meets_cube(const Block* l, const Word* value, const Word* care);

// A new list of the cubes of l that meet the cube (value, care), in order.
Block* cubes_meeting(const Block* l, const Word* value, const Word* care);

// The list sharp one cube, as the disjoint sharp cuts it: the list itself
// (and logic::sharp_touched 0) when no cube of the list meets the cube,
// else a new list (sharp_touched 1).
Block* sharp_by_cube(Block* a, const Word* value, const Word* care);

}  // namespace minimize
