// The helpers that keep the ON/OFF pair and the restricted pair of a Boolean
// cell consistent, and the views of a cell that the writers print.
#include <cstdint>

#include "base/settings.h"
#include "base/diag.h"
#include "base/run.h"
#include "cells/cell.h"
#include "cells/levels.h"
#include "logic/sharp.h"

namespace cells {

using base::Msg;
using base::Severity;

using logic::BF;
using logic::bf_addref;
using logic::bf_release;

namespace {

// The complement partner of `other` (made, without a cube list, when there is
// none yet), with one reference for the caller.
BF* partner_of(BF* other) {
    if (other->complement) return bf_addref(other->complement);
    BF* h = logic::bf_new();
    h->complement = other;
    other->complement = h;
    return h;
}

// Makes sure `half` (the OFF side of a pair whose ON side is `other`) has its
// cube list, reusing a computed complement partner where possible.
void need_complement_half(BF*& half, BF* other) {
    if (half && half->list) return;
    BF* partner = other->complement;
    if (partner && partner->list) {
        bf_release(half);
        half = bf_addref(partner);
        return;
    }
    if (half != partner) {
        bf_release(half);
        half = partner_of(other);
        if (half->list) return;
    }
    half->list = logic::list_complement(other->list);
}

}  // namespace

void logic_off_from_on(Cell* c) { c->off = partner_of(c->on); }

void logic_pair_off_from_on(Cell* c) { c->pair_off = partner_of(c->pair_on); }

void logic_make_off(Cell* c) { need_complement_half(c->off, c->on); }

void logic_on_from_off(Cell* c) {
    c->on = partner_of(c->off);
    if (!c->on->list) c->on->list = logic::list_complement(c->off->list);
}

void logic_need_pair(Cell* c) {
    if (c->pair_on) return;
    int level = c->vflags & VF_LEVEL;
    if ((c->vflags & VF_TAGGED) && level > 0) {
        BF* cond = cond_stack[level - 1].cond;
        c->pair_on = logic::bf_and(c->on, cond);
        c->pair_off = c->off->list ? logic::bf_and(c->off, cond) : logic::bf_and_not(cond, c->on);
        c->vflags |= VF_PAIR_DC;
    } else {
        c->pair_on = bf_addref(c->on);
        c->pair_off = bf_addref(c->off);
        if (c->vflags & VF_DC) c->vflags |= VF_PAIR_DC;
    }
}

void logic_need_pair_off(Cell* c) {
    logic_need_pair(c);
    need_complement_half(c->pair_off, c->pair_on);
}

void logic_pair_to_main(Cell* c) {
    logic_need_pair(c);
    bf_release(c->on);
    bf_release(c->off);
    c->on = c->pair_on;
    c->off = c->pair_off;
    c->pair_on = c->pair_off = nullptr;
    if (c->vflags & VF_PAIR_DC) c->vflags |= VF_DC;
    c->vflags &= static_cast<std::uint16_t>(~(VF_TAGGED | VF_LINKED | VF_PAIR_DC));
}

void logic_commit(Cell* c) {
    if (!(c->vflags & VF_LINKED)) return;
    logic_pair_to_main(c);
    level_unlink(c);
}

void level_unlink(Cell* c) {
    if (c->prev_assigned) c->prev_assigned->next_assigned = c->next_assigned;
    if (c->next_assigned) c->next_assigned->prev_assigned = c->prev_assigned;
    c->prev_assigned = c->next_assigned = nullptr;
}

bool is_one(BF* h) {
    const logic::Block* l = h->list;
    if (h->flags & logic::BF_MINIMAL) {
        if (l->next || l->count != 1) return false;
        for (int w = 0; w < logic::nwords; ++w)
            if (l->care[w]) return false;
        return true;
    }
    if (l->count == 0) return false;
    BF* partner = h->complement;
    if (partner) {
        if (!partner->list) partner->list = logic::list_complement(l);
        return partner->list->count == 0;
    }
    logic::Block* comp = logic::list_complement(l);
    bool empty = comp->count == 0;
    logic::list_free(comp);
    return empty;
}

int logic_has_dc(Cell* c) {
    logic_need_pair(c);
    if (!(c->vflags & VF_PAIR_DC)) return 0;
    if (c->vflags & VF_DC_SEEN) return 1;
    BF* all = logic::bf_or(c->pair_off, c->pair_on);
    bool covered = is_one(all);
    bf_release(all);
    if (covered) {
        c->vflags &= ~VF_PAIR_DC;
        return 0;
    }
    c->vflags |= VF_DC_SEEN;
    return 1;
}

// Inside the condition of its level a linked cell's main pair and its
// restricted pair agree, so either may serve the reads made there; only the
// restricted pair holds the value outside. The cell leaves its level early
// only when its main pair has become the restricted pair, so that nothing of
// the value outside the condition is lost.
void logic_prefer_smaller(Cell* c) {
    if (!(c->vflags & VF_LINKED) || (c->vflags & VF_TAGGED)) return;
    logic_need_pair(c);
    if (logic::list_count(c->pair_on->list) < logic::list_count(c->on->list)) {
        bf_release(c->on);
        c->on = bf_addref(c->pair_on);
    }
    if (c->on != c->pair_on) return;
    if (!(c->vflags & VF_PAIR_DC)) {
        c->vflags &= 0x87FF;
    } else {
        if (!c->off->list || !c->pair_off->list ||
            logic::list_count(c->pair_off->list) >= logic::list_count(c->off->list))
            return;
        c->vflags |= VF_DC;
        c->vflags &= 0xC7FF;
    }
    bf_release(c->off);
    c->off = c->pair_off;
    bf_release(c->pair_on);
    c->pair_on = c->pair_off = nullptr;
    level_unlink(c);
}

Cell* int_to_logic(const Cell* c) {
    std::int32_t v = *c->ip;
    if (base::pass_no == 2 && v != 0 && v != 1) base::report(Msg::IntNotZeroOrOne, Severity::Warning, &base::op_pos);
    return v ? true_cell : false_cell;
}

bool output_off_side(const Cell* c) {
    return (c->vflags & VF_MIN_OFF) || settings::polarity_mode == settings::POL_NEG;
}

BF* output_function(Cell* c) {
    BF* f;
    if (!output_off_side(c)) {
        if (c->vflags & VF_LINKED) {
            logic_need_pair(c);
            f = c->pair_on;
        } else {
            f = c->on;
        }
    } else if (c->vflags & VF_LINKED) {
        logic_need_pair_off(c);
        f = c->pair_off;
    } else {
        logic_need_off(c);
        f = c->off;
    }
    logic::bf_sort(f);
    return f;
}

}  // namespace cells
