// Multi-output cubes on the engine's cube words.
//
// A multi-output product term (an input cube c and the set S of outputs it
// feeds) is stored as one ordinary engine cube over W = win + wout words:
//
//   words 0 .. win-1       the input literals, as the engine keeps them
//                          (value and care word per 32 inputs);
//   words win .. W-1       the output part, one bit per output, written as
//                          NEGATIVE literals of "output variables": the care
//                          bit of output j is 1 exactly when j is NOT in S,
//                          and every value bit of the output words is 0.
//
// The term then covers exactly the one-hot points (x, e_j) with x in c and
// j in S, and the engine's word operations mean the right thing for it:
// containment (the care words of the larger cube are a subset), the
// supercube (care words ANDed where the values agree), the cofactor (care
// words of the cube minus those of the cofactoring cube) all act on the
// output part as on a set of outputs.  Only the intersection test needs one
// more condition: two terms meet when their inputs meet AND their output
// sets share an output (cubes_intersect alone never sees a clash in the
// output words, since their value bits are 0).  Bits of the last output word
// above the last output are 0 in both halves and are masked by out_mask.
//
// Covers are the engine's cube lists (blocks, ListWriter, list_free,
// list_sorted, dead cubes and list_compact); the engine's width nwords is
// set to W for the whole run (see engine_setup).
#pragma once
#include <cstddef>
#include <new>
#include <vector>
#include "logic/bf.h"
#include "logic/cube.h"
#include "base/mem.h"
#include "logic/sharp.h"

namespace extmin {

using logic::Block;
using logic::Word;

constexpr int MAXW = logic::MAX_NWORDS;

// The shape of the problem in hand.
extern int ni;     // inputs
extern int no;     // outputs
extern int win;    // words of the input part
extern int wout;   // words of the output part
extern int W;      // win + wout (== logic::nwords while working)
extern Word out_mask[MAXW];  // valid output bits, per output word

// Sets the shape for ni inputs and no outputs and readies the engine for
// cubes of that width.  The one place that touches the engine's set-up.
void engine_setup(int inputs, int outputs);

// A cube inside a list (or a scratch cube): its value and care words.
struct Cube {
    Word* v;
    Word* c;
};

// Memory of the minimizer goes through the engine's counting allocator.
template <class T>
struct MemAlloc {
    using value_type = T;
    MemAlloc() = default;
    template <class U>
    MemAlloc(const MemAlloc<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(base::mem_alloc(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { base::mem_free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const MemAlloc<U>&) const { return true; }
};
template <class T>
using Vec = std::vector<T, MemAlloc<T>>;

// ---- single cubes ----

inline bool inputs_meet(const Word* av, const Word* ac, const Word* bv, const Word* bc) {
    Word x = 0;
    for (int w = 0; w < win; ++w) x |= (av[w] ^ bv[w]) & ac[w] & bc[w];
    return x == 0;
}
inline bool outputs_meet(const Word* ac, const Word* bc) {
    for (int k = 0; k < wout; ++k)
        if (~ac[win + k] & ~bc[win + k] & out_mask[k]) return true;
    return false;
}
inline bool cubes_meet(const Word* av, const Word* ac, const Word* bv, const Word* bc) {
    return inputs_meet(av, ac, bv, bc) && outputs_meet(ac, bc);
}
// a contains b.
inline bool cube_contains(const Word* av, const Word* ac, const Word* bv, const Word* bc) {
    for (int w = 0; w < W; ++w)
        if ((ac[w] & ~bc[w]) | ((av[w] ^ bv[w]) & ac[w])) return false;
    return true;
}
inline bool outputs_empty(const Word* c) {
    for (int k = 0; k < wout; ++k)
        if (~c[win + k] & out_mask[k]) return false;
    return true;
}
inline bool has_output(const Word* c, int j) {
    return ((c[win + j / 32] >> (j % 32)) & 1u) == 0;
}
inline bool inputs_universal(const Word* c) {
    for (int w = 0; w < win; ++w)
        if (c[w]) return false;
    return true;
}
inline int popcount(Word x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    return static_cast<int>((((x + (x >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}
inline int input_literals(const Word* c) {
    int n = 0;
    for (int w = 0; w < win; ++w) n += popcount(c[w]);
    return n;
}
inline int output_count(const Word* c) {
    int n = 0;
    for (int k = 0; k < wout; ++k) n += popcount(~c[win + k] & out_mask[k]);
    return n;
}
// The universal term: no literal, every output.
inline void set_universal(Word* v, Word* c) {
    for (int w = 0; w < W; ++w) v[w] = c[w] = 0;
}
inline void copy_cube(Word* dv, Word* dc, const Word* sv, const Word* sc) {
    logic::copy_words(dv, sv, W);
    logic::copy_words(dc, sc, W);
}
// A copy of a cube with the output set {j} instead of its own.
inline void copy_cube_for_output(Word* dv, Word* dc, const Word* sv, const Word* sc, int j) {
    copy_cube(dv, dc, sv, sc);
    for (int k = 0; k < wout; ++k) dc[win + k] = out_mask[k];
    dc[win + j / 32] &= ~(Word{1} << (j % 32));
}
// The smallest cube holding both: a's words become the supercube.
inline void supercube_into(Word* av, Word* ac, const Word* bv, const Word* bc) {
    for (int w = 0; w < W; ++w) {
        ac[w] &= bc[w] & ~(av[w] ^ bv[w]);
        av[w] &= ac[w];
    }
}
inline bool same_cube(const Word* av, const Word* ac, const Word* bv, const Word* bc) {
    for (int w = 0; w < W; ++w)
        if (av[w] != bv[w] || ac[w] != bc[w]) return false;
    return true;
}

// ---- lists ----

template <class Fn>
inline void for_cubes(const Block* l, Fn fn) {
    for (const Block* b = l; b; b = b->next) {
        const int n = static_cast<int>(b->count);
        for (int i = 0; i < n; ++i)
            fn(const_cast<Word*>(b->value + i * W), const_cast<Word*>(b->care + i * W));
    }
}

// Appends a cube at the end of the list a writer builds.
inline void put_cube(logic::ListWriter& out, const Word* v, const Word* c) {
    const int off = static_cast<int>(out.slot()) * W;
    logic::copy_words(out.tail->value + off, v, W);
    logic::copy_words(out.tail->care + off, c, W);
}

// The same with the output set {j} instead of the cube's own.
inline void put_cube_for_output(logic::ListWriter& out, const Word* v, const Word* c, int j) {
    const int off = static_cast<int>(out.slot()) * W;
    copy_cube_for_output(out.tail->value + off, out.tail->care + off, v, c, j);
}

// The cubes of a list in order, as pointers into its blocks.
Vec<Cube> cube_index(Block* l);

// A new list holding copies of the cubes given.
Block* list_of(const Vec<Cube>& cubes);

// Union of two lists as a new list (a's cubes first).
Block* list_union(const Block* a, const Block* b);

// Single-cube containment: a new list without cubes contained in another
// (and without duplicates).
Block* list_scc(Block* l);

}  // namespace extmin
