// Assignment: a value is merged into a variable only where the current
// Boolean condition holds; values assigned under a condition are kept as a
// restricted pair until their level closes.
#include "interp/assign.h"

#include <cstring>

#include "base/diag.h"
#include "base/run.h"
#include "builtins/lint.h"
#include "interp/cond.h"
#include "interp/expr.h"
#include "interp/ops.h"
#include "interp/plan.h"
#include "cells/network.h"
#include "source/tokenizer.h"
#include "symbols/symtab.h"

namespace interp {

using namespace cells;

using base::Msg;
using base::Severity;
using base::op_pos;

using logic::BF;
using logic::bf_addref;
using logic::bf_release;

namespace {

constexpr int PAIR_STRING = 1000;

void release_pair(Cell* c) {
    bf_release(c->pair_on);
    bf_release(c->pair_off);
    c->pair_on = c->pair_off = nullptr;
    c->vflags &= ~VF_PAIR_DC;
}

// A variable assigned again and again (in a loop, under conditions) would
// otherwise gather one more copy of the same cubes with every merge.  Only
// exact repeats go, the first of each stays where it stands, so every later
// result is the same function with the same distinct cubes in the same
// order.  Only a handle that the merge made itself is changed.
BF* drop_repeats(BF* h) {
    if (!h || h == logic::bf_one || h == logic::bf_zero || h->refs != 1 || h->complement || h->flags != 0 || !h->list)
        return h;
    h->list = logic::list_drop_repeats(h->list);
    return h;
}

// Every point of a lies in b.
bool covered(BF* a, BF* b) {
    BF* t = logic::bf_and_not(a, b);
    bool empty = logic::bf_empty(t);
    bf_release(t);
    return empty;
}

// Where the value is specified it wins; elsewhere f/r keep the old value.
// `dc` says whether the old value has an independent OFF set.
void merge_sets(BF*& f, BF*& r, bool dc, const Cell* value, bool conflict) {
    // A union built anew holds no repeat, nor does an operand handed back
    // because the other adds nothing to it; one handed back because the
    // other is empty (or a constant) may, and loses them below when the
    // releases leave it to this value alone.
    auto handed_back = [](BF* h, BF* a, BF* b) {
        return (h == a && logic::bf_empty(b)) || (h == b && logic::bf_empty(a)) || h == logic::bf_one ||
               h == logic::bf_zero;
    };
    BF* nf;
    BF* nr = nullptr;
    bool nf_back, nr_back = false;
    if (conflict) {
        BF* t = logic::bf_and_not(f, value->off);
        nf = logic::bf_or_distinct(t, value->on);
        nf_back = handed_back(nf, t, value->on);
        bf_release(t);
        if (dc) {
            t = logic::bf_and_not(r, value->on);
            nr = logic::bf_or_distinct(t, value->off);
            nr_back = handed_back(nr, t, value->off);
            bf_release(t);
        }
    } else {
        if (dc) {
            nr = logic::bf_or_distinct(r, value->off);
            nr_back = handed_back(nr, r, value->off);
        }
        nf = logic::bf_or_distinct(f, value->on);
        nf_back = handed_back(nf, f, value->on);
    }
    bf_release(f);
    bf_release(r);
    f = nf_back ? drop_repeats(nf) : nf;
    r = nr_back ? drop_repeats(nr) : nr;
}

// Assignment of a Boolean value to a Boolean variable.
int assign_logic(Cell* target, Cell* value, int mode, int element_no) {
    bool conditional = current_cond != logic::bf_one;
    int lvl = conditional ? cur_level : 0;
    Cell r;  // the restricted value, made while the condition is not the constant one
    logic::LocalBF r_on, r_off;
    int conflict = -1;
    if (conditional) {
        restrict(value, r, r_on, r_off);
        conflict = overlap(target, &r, mode, element_no);
    } else if (mode == MODE_WARN || (value->vflags & VF_DC)) {
        conflict = overlap(target, value, mode, element_no);  // unrestricted
    }
    std::uint16_t flags;
    if (!conditional) {
        if (target->vflags & VF_LINKED) level_unlink(target);
        release_pair(target);
        flags = static_cast<std::uint16_t>(merge(target, value, conflict));
    } else if (never_assigned(target) ||
               ((target->vflags & VF_TAGGED) && (target->vflags & VF_LEVEL) == cur_level)) {
        release_pair(target);
        int x = merge(target, value, conflict);
        if (!(target->vflags & VF_LINKED)) level_link(target);
        flags = static_cast<std::uint16_t>(lvl | x | VF_TAGGED | VF_LINKED);
    } else {
        logic_need_pair_off(target);
        int x1 = merge(target, value, conflict);
        if (target->vflags & VF_LINKED) {
            if ((target->vflags & VF_LEVEL) != cur_level) {
                level_unlink(target);
                level_link(target);
            }
        } else {
            level_link(target);
        }
        int x2 = merge_pair(target, &r, conflict);
        flags = static_cast<std::uint16_t>(lvl | x1 | x2 | VF_LINKED);
    }
    target->vflags = flags;
    if (conditional) {
        logic::bf_release_local(r.off);
        logic::bf_release_local(r.on);
    }
    logic::bf_sort(target->on);
    if (target->off->list) logic::bf_sort(target->off);
    return 0;
}

}  // namespace

void restrict(const Cell* value, Cell& r, logic::LocalBF& on, logic::LocalBF& off) {
    r = Cell{};
    r.type = VT_LOGIC;
    r.on = logic::bf_and_local(current_cond, value->on, on);
    r.off = value->off->list ? logic::bf_and_local(current_cond, value->off, off)
                             : logic::bf_and_not(current_cond, value->on);
    r.vflags = VF_DC | VF_TAGGED;
}

int overlap(const Cell* target, const Cell* r, int mode, int element_no) {
    bool conflict = target->off->list ? logic::bf_meets(r->on, target->off) : !covered(r->on, target->on);
    if (!conflict)
        conflict = r->off->list ? logic::bf_meets(target->on, r->off) : !covered(target->on, r->on);
    if (conflict && mode == MODE_WARN) {
        if (element_no != -1)
            base::report_d(element_no, Msg::ElementOverridden, Severity::Warning, &op_pos);
        else
            base::report(Msg::ValueOverridden, Severity::Warning, &op_pos);
    }
    return conflict ? 1 : 0;
}

int merge(Cell* target, const Cell* value, int conflict) {
    if (!(value->vflags & VF_DC)) {
        bf_release(target->on);
        bf_release(target->off);
        target->on = logic::bf_keep(value->on);
        target->off = logic::bf_keep(value->off);
        return 0;
    }
    bool dc = (target->vflags & VF_DC) != 0;
    merge_sets(target->on, target->off, dc, value, conflict != 0);
    if (!target->off) logic_off_from_on(target);
    return dc ? VF_DC : 0;
}

int merge_pair(Cell* target, const Cell* r, int conflict) {
    bool dc = (target->vflags & VF_PAIR_DC) != 0;
    merge_sets(target->pair_on, target->pair_off, dc, r, conflict != 0);
    if (!target->pair_off) logic_pair_off_from_on(target);
    return dc ? VF_PAIR_DC : 0;
}

int assign_boolean(Cell* target, Cell* value, int mode, int element_no) {
    cells::network_invalidate(target);
    return assign_logic(target, value, mode, element_no);
}

int assign(Cell* target, Cell* value, int mode, int element_no) {
    int k = (target->type == VT_STRING && value->type == VT_STRING) ? PAIR_STRING
                                                                      : type_pair(target, value);
    bool accepted = k == PAIR_BOOL_BOOL_DC || k == PAIR_BOOL_BOOL || k == PAIR_BOOL_INT ||
                    k == PAIR_GROUP_GROUP || k == PAIR_SWAPPED + PAIR_BOOL_GROUP ||
                    k == PAIR_INT_INT || k == PAIR_STRING;
    if (!accepted) {
        base::report(Msg::IllegalAssignment, Severity::AbandonStatement, &op_pos);
        return 1;
    }
    if (base::pass_no == 1) return 0;
    if (k == PAIR_STRING) {
        if (value->text->next) {
            base::report(Msg::StringSizeLimit, Severity::AbandonStatement, &op_pos);
            return 1;
        }
        std::strcpy(logic::block_text(target->text), logic::block_text(value->text));
        return 0;
    }
    if (k == PAIR_INT_INT) {
        *target->ip = *value->ip;
        return 0;
    }
    if (k == PAIR_BOOL_BOOL_DC || k == PAIR_BOOL_BOOL) return assign_boolean(target, value, mode, element_no);
    cells::network_invalidate(target);
    if (k == PAIR_BOOL_INT) return assign_logic(target, int_to_logic(value), mode, element_no);
    if (k == PAIR_GROUP_GROUP) {
        if ((target->dflags & DF_VARLEN) && target->count < value->count)
            group_grow(target, value->count);
        ListNode* vn = value->elems;
        int i = 0;
        for (ListNode* tn = target->elems; tn && tn->cell; tn = tn->next, ++i) {
            Cell* v = (vn && vn->cell) ? vn->cell : false_cell;
            if (assign(tn->cell, v, mode, i)) return 1;
            if (vn) vn = vn->next;
        }
        if (vn && element_no < 0) builtins::lint_cut_value(target, value, &op_pos);
        return 0;
    }
    int i = 0;  // a Boolean assigned to a group goes to every element
    for (ListNode* tn = target->elems; tn && tn->cell; tn = tn->next, ++i)
        if (assign(tn->cell, value, mode, i)) return 1;
    return 0;
}

// assignment: ref ( "=" | ":=" | "<=" ) expr ";"
void assignment_statement() {
    if (!source::token_is_identifier()) {
        base::report(Msg::IllegalSymbol, Severity::AbandonStatement, &source::tok_pos);
        return;
    }
    const source::Mark at = source::tok_mark;
    const source::SrcPos statement_pos = source::tok_pos;
    AssignHead head;
    head.target_pos = source::tok_pos;
    int index = 0;
    head.target = ref_parse(&index, REF_TARGET);
    if (!head.target) return;
    symbols::Symbol* plain = plain_reference();
    Cell* target = head.target;
    head.assign_pos = source::cur_pos;
    int op_len;
    if (source::cur_char == '=') {
        head.mode = MODE_WARN;
        op_len = 1;
    } else if (source::cur_char == ':' && source::next_ch == '=') {
        head.mode = MODE_QUIET;
        op_len = 2;
    } else if (source::cur_char == '<' && source::next_ch == '=') {
        head.mode = MODE_QUIET;
        head.reset_first = true;
        op_len = 2;
    } else {
        base::report(Msg::UnrecognizableStatement, Severity::AbandonStatement, &source::cur_pos);
        return;
    }
    head.element = target->type == VT_INT_ARRAY && index >= 0;
    head.index = index;
    if (base::pass_no == 1) {
        bool ok = head.element || target->type == VT_LOGIC || target->type == VT_GROUP ||
                  target->type == VT_INT || target->type == VT_STRING || (target->dflags & DF_NODE);
        if (ok && head.reset_first) {
            int k = symbols::declared_kind(target);
            ok = k == symbols::K_BOOL || k == symbols::K_BOOL + symbols::K_ARRAY ||
                 k == symbols::K_INT || k == symbols::K_INT_ARRAY || k == symbols::K_STRING;
        }
        if (!ok) {
            base::report(Msg::IllegalAssignment, Severity::AbandonStatement, &head.target_pos);
            return;
        }
    }
    for (int i = 0; i < op_len; ++i) source::next_char();
    source::skip_blanks();
    if (base::pass_no == 2 && plain) plan_keep_assignment(at, statement_pos, plain, head);
    assignment_finish(head);
    if (base::pass_no == 2 && plain) plan_note_assignment_end(at);
}

void assignment_finish(const AssignHead& head, bool then_read) {
    Cell* target = head.target;
    Cell* value;
    std::int32_t n = 0;
    bool constant = false;
    if (!expr_eval_plain(&value, &n, &constant)) return;
    if (!source::expect(';')) {
        cell_free(value);
        return;
    }
    if (head.element) {
        if (value && value->type != VT_INT) {
            cell_free(value);
            base::report(Msg::IllegalAssignment, Severity::AbandonStatement, &head.target_pos);
            return;
        }
        // Values are only stored while executing: a store during the check
        // would land in element 0 and survive into execution.
        if (base::pass_no == 2) target->ints[head.index] = value ? *value->ip : n;
        cell_free(value);
        if (then_read) source::skip_char();
        return;
    }
    op_pos = head.assign_pos;
    if ((target->dflags & DF_NODE) && (target->type == VT_SIGNAL || target->type == VT_SIGNAL_GROUP))
        target = target->part;
    if (head.reset_first) cell_reset(target);
    // A plain integer into an integer variable is simply stored.
    if (!value && target->type == VT_INT && base::pass_no == 2) {
        *target->ip = n;
        if (then_read) source::skip_char();
        return;
    }
    if (!value) value = int_value(n, constant);
    int r = assign(target, value, head.mode, -1);
    cell_free(value);
    if (r == 0 && then_read) source::skip_char();
}

}  // namespace interp
