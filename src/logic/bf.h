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
extern int cubes_per_block;   // 128 / W
extern BF* bf_one;
extern BF* bf_zero;
extern long live_blocks;
extern long live_functions;

void bf_init();

Block* block_new();
void list_free(Block* list);
Block* list_copy(const Block* list);
void list_append(Block* target, const Block* source);
long list_count(const Block* list);
Block* list_complement(const Block* list);
int cube_compare(CubeRef a, CubeRef b);

BF* bf_new();
BF* bf_addref(BF* h);
void bf_release(BF* h);
void bf_sort(BF* h);

BF* bf_not(BF* a);
BF* bf_and(BF* a, BF* b);
BF* bf_or(BF* a, BF* b);
BF* bf_and_not(BF* a, BF* b);
BF* bf_xor(BF* a, BF* b);

// True when the function's list holds no cube.
inline bool bf_empty(const BF* h) { return h->list->count == 0; }

}  // namespace logic
