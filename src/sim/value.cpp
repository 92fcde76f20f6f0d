// Reading values at the current input vector.
#include "sim/value.h"

#include "base/mem.h"
#include "base/settings.h"
#include "sim/kernel.h"

namespace sim {

using cells::Cell;
using logic::Word;

// Reads cells as bit vectors at the point held in sim_inputs. sim_value reads don't-care points as
// 0, sim_value_dc1 starts from that result and reads them as 1, and dc_mask XORs the two, so
// sim_value has to run first. Signals, and outputs while the don't-care check is on, come from the
// marks in net_marks; other Boolean values are looked up in their cube lists.
Word sim_inputs[logic::MAX_NWORDS];

BitVec::~BitVec() {
    if (w != local) base::mem_free(w, static_cast<std::size_t>(n) * sizeof(Word));
}

void BitVec::resize(int words) {
    // The freed size is computed from the old n, so n may change only after this line. The old
    // contents are not carried over.
    if (w != local) base::mem_free(w, static_cast<std::size_t>(n) * sizeof(Word));
    w = local;
    // Four local words hold 128 elements; a group of 129 needs five words and goes to allocated
    // memory.
    if (words > static_cast<int>(sizeof local / sizeof local[0]))
        w = static_cast<Word*>(base::mem_alloc(static_cast<std::size_t>(words) * sizeof(Word)));
    n = words;
    for (int i = 0; i < n; ++i) w[i] = 0;
}

bool BitVec::any() const {
    for (int i = 0; i < n; ++i)
        if (w[i]) return true;
    return false;
}

int list_has_point(const logic::Block* list, const Word* vector) {
    const int w_count = logic::nwords;
    for (const logic::Block* b = list; b; b = b->next) {
        for (Word c = 0; c < b->count; ++c) {
            const int off = static_cast<int>(c) * w_count;
            Word clash = 0;
            // A variable clashes only where the cube cares about it and the values differ: value
            // 0100, care 0110 and vector 1101 give 1001 & 0110 = 0, so the point is inside.
            for (int w = 0; w < w_count; ++w) clash |= (b->value[off + w] ^ vector[w]) & b->care[off + w];
            if (clash == 0) return 1;
        }
    }
    return 0;
}

namespace {

bool check_dc() { return settings::sim_check_dc != 0; }

// One variable or Boolean value, don't-care points read as 0.  A signal
// (input, node, flip-flop) gives the value the network holds for it; so does
// an output while its don't-care check makes the network evaluate it.
int element_value(Cell* c) {
    if (c->type == cells::VT_SIGNAL) return (c->net_marks & NM_VALUE) ? 1 : 0;
    if (c->type != cells::VT_LOGIC) return 0;
    cells::logic_need_pair(c);
    if ((c->dflags & cells::DF_OUTPUT) && check_dc()) return (c->net_marks & NM_VALUE) ? 1 : 0;
    return list_has_point(c->pair_on->list, sim_inputs);
}

// The same, don't-care points read as 1; v is element_value's result.
int element_dc1(Cell* c, int v) {
    if (c->type == cells::VT_SIGNAL) {
        // Among signals only a flip-flop can turn to 1 here; inputs and nodes keep v.
        if (check_dc() && (c->dflags & cells::DF_FLIPFLOP)) return (c->net_marks & NM_DC) ? 1 : v;
        return v;
    }
    if (c->type != cells::VT_LOGIC) return v;
    cells::logic_need_pair(c);
    if (!(c->vflags & cells::VF_PAIR_DC)) return v;
    if (!c->pair_off->list) cells::logic_need_pair_off(c);
    // A point absent from the off-list reads as 1, whether it is on or don't-care.
    return list_has_point(c->pair_off->list, sim_inputs) ? 0 : 1;
}

// Rounds up: 32 elements take one word, 33 take two, an empty group none.
int group_words(const Cell* g) { return (g->count + 31) / 32; }

}  // namespace

void sim_value(Cell* c, BitVec& out) {
    if (c->type == cells::VT_INT) {
        out.resize(1);
        out.w[0] = static_cast<Word>(*c->ip);
        return;
    }
    if (!cells::is_group(c)) {
        out.resize(1);
        out.w[0] = static_cast<Word>(element_value(c));
        return;
    }
    out.resize(group_words(c));
    int i = 0;
    // The bound on i protects the vector, since set() does not check its index.
    for (cells::ListNode* n = c->elems; n && n->cell && i < c->count; n = n->next, ++i)
        if (element_value(n->cell)) out.set(i);
}

void sim_value_dc1(Cell* c, const BitVec& v, BitVec& out) {
    if (c->type == cells::VT_INT) {
        out.resize(1);
        out.w[0] = static_cast<Word>(*c->ip);
        return;
    }
    if (!cells::is_group(c)) {
        out.resize(1);
        out.w[0] = static_cast<Word>(element_dc1(c, v.bit(0) ? 1 : 0));
        return;
    }
    out.resize(group_words(c));
    int i = 0;
    for (cells::ListNode* n = c->elems; n && n->cell && i < c->count; n = n->next, ++i)
        if (element_dc1(n->cell, v.bit(i) ? 1 : 0)) out.set(i);
}

void dc_mask(Cell* c, const BitVec& v, BitVec& out) {
    if (!check_dc()) {
        // resize clears the words, so the mask is all 0 and as wide as v.
        out.resize(v.n);
        return;
    }
    sim_value_dc1(c, v, out);
    // With v 0101 and a second reading 0111 the mask becomes 0010.
    for (int i = 0; i < out.n && i < v.n; ++i) out.w[i] ^= v.w[i];
}

}  // namespace sim
