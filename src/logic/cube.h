// Word-level operations on single cubes, shared by the list algorithms.
// A cube is given by its value and care words (W of each).
#pragma once
#include <type_traits>
#include "logic/bf.h"

namespace logic {

// Two cubes intersect when no variable has care in both with different values.
inline bool cubes_intersect(const Word* va, const Word* ca, const Word* vb, const Word* cb,
                            int w_count) {
    Word clash = 0;
    for (int w = 0; w < w_count; ++w) clash |= (va[w] ^ vb[w]) & ca[w] & cb[w];
    return clash == 0;
}

// Descending order: care words from the highest word down, then value words
// the same way; the cube with the larger word comes first (-1).
inline int cube_compare_words(const Word* va, const Word* ca, const Word* vb, const Word* cb,
                              int w_count) {
    for (int w = w_count - 1; w >= 0; --w)
        if (ca[w] != cb[w]) return ca[w] > cb[w] ? -1 : 1;
    for (int w = w_count - 1; w >= 0; --w)
        if (va[w] != vb[w]) return va[w] > vb[w] ? -1 : 1;
    return 0;
}

inline void copy_words(Word* dst, const Word* src, int w_count) {
    for (int w = 0; w < w_count; ++w) dst[w] = src[w];
}

// A cube list written at its end.  The count of the last block is kept here
// (in a register in the inner loops) and stored when a block is closed.
struct ListWriter {
    Block* head;
    Block* tail;
    Word filled = 0;
    Word per_block;

    ListWriter() : head(block_new()), tail(head), per_block(static_cast<Word>(cubes_per_block)) {}

    // Index of a new cube slot in tail (times W gives its word offset).
    Word slot() {
        if (filled >= per_block) {
            tail->count = filled;
            Block* nb = block_new();
            tail->next = nb;
            tail = nb;
            filled = 0;
        }
        return filled++;
    }

    Block* finish() {
        tail->count = filled;
        return head;
    }
};

// Runs fn with the word count as a compile-time constant for the common small
// widths, so that the word loops unroll; 0 stands for "read nwords".
template <typename Fn>
inline decltype(auto) with_width(Fn&& fn) {
    switch (nwords) {
    case 2: return fn(std::integral_constant<int, 2>{});
    case 3: return fn(std::integral_constant<int, 3>{});
    case 4: return fn(std::integral_constant<int, 4>{});
    default: return fn(std::integral_constant<int, 0>{});
    }
}

}  // namespace logic
