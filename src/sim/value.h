// Simulated values: a value read at the current input vector as a bit
// vector, with don't-care points read as 0 or as 1.
#pragma once
#include "cells/cell.h"
#include "logic/bf.h"

namespace sim {

// One bit per variable of the cube space: bit k is the simulated value of
// variable k.
extern logic::Word sim_inputs[logic::MAX_NWORDS];

// A word count and that many words, least significant first; bit i is
// element i of a group.  Short vectors live inside the record.
struct BitVec {
    int n = 0;
    logic::Word local[4] = {};
    logic::Word* w = local;

    BitVec() = default;
    ~BitVec();
    BitVec(const BitVec&) = delete;
    BitVec& operator=(const BitVec&) = delete;

    // `words` words, all 0.
    void resize(int words);
    bool bit(int i) const { return i >= 0 && i / 32 < n && ((w[i / 32] >> (i % 32)) & 1u); }
    void set(int i) { w[i / 32] |= logic::Word{1} << (i % 32); }
    bool any() const;
};

// 1 when some cube of the list contains the point `vector`.
int list_has_point(const logic::Block* list, const logic::Word* vector);

// The value of a cell at sim_inputs, don't-care points read as 0: an
// integer gives its own value, a Boolean or signal one word of 0 or 1, a
// group one bit per element.
void sim_value(cells::Cell* c, BitVec& out);
// The same value with don't-care points read as 1; `v` is sim_value's.
void sim_value_dc1(cells::Cell* c, const BitVec& v, BitVec& out);
// The bits of `v` that are don't-care: where the two readings differ while
// check_sim_dc is on, none while it is off.
void dc_mask(cells::Cell* c, const BitVec& v, BitVec& out);

}  // namespace sim
