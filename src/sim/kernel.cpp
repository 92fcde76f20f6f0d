// The dependency network and the simulation kernel.
#include "sim/kernel.h"

#include <cstdio>

#include "base/files.h"
#include "base/diag.h"
#include "base/mem.h"
#include "base/run.h"
#include "base/settings.h"
#include "cells/network.h"
#include "logic/support.h"
#include "sim/steps.h"
#include "sim/vcd.h"
#include "symbols/print_name.h"
#include "symbols/symtab.h"

namespace sim {

using base::Msg;
using base::Severity;
using cells::Cell;
using cells::ListNode;
using logic::Word;

ListNode* pending = nullptr;
long sim_steps = 0;
ListNode* values_list = nullptr;

namespace {

bool check_dc() { return settings::sim_check_dc != 0; }

// The variable whose function a function cell holds (an output is its own).
Cell* variable_of(Cell* c) { return c->symbol && c->symbol->value ? c->symbol->value : c; }

void set_mark(Cell* c, std::uint16_t mark, bool on) {
    if (on)
        c->net_marks |= mark;
    else
        c->net_marks &= static_cast<std::uint16_t>(~mark);
}

bool scheduled(const Cell* c) { return (c->net_marks & NM_SCHEDULED) != 0; }

void report_dont_care(const Cell* variable) {
    char name[symbols::PRINT_NAME_MAX + 1];
    symbols::var_print_name(variable, name);
    base::report_s(name, Msg::SimulatedDontCare, Severity::Warning, &base::op_pos);
}

// The elements of a group, in order.
template <typename Fn>
void each_element(const Cell* group, Fn fn) {
    for (ListNode* n = group->elems; n && n->cell; n = n->next) fn(n->cell);
}


// Lists a function cell with every variable that its function reads.
// `tails` holds the last node of every dependents list; a cell is listed
// once per variable because it is the one being listed while it is last.
void list_dependent(Cell* c, ListNode** tails) {
    Word support[logic::MAX_NWORDS] = {};
    logic::list_support(c->on->list, support);
    if ((c->vflags & cells::VF_DC) && c->off) logic::list_support(c->off->list, support);
    for (int w = 0; w < logic::nwords; ++w) {
        for (Word bits = support[w]; bits; bits &= bits - 1) {
            int k = w * 32 + __builtin_ctz(bits);
            if (k >= symbols::num_vars) return;
            if (tails[k] && tails[k]->cell == c) continue;
            Cell* var = symbols::var_table[k]->value;
            tails[k] = cells::node_append(tails[k]);
            tails[k]->cell = c;
            if (!var->net_list) var->net_list = tails[k];
        }
    }
}

void free_list(ListNode*& list) {
    cells::nodes_free(list);
    list = nullptr;
}

}  // namespace

void analyze_network() {
    if (base::pass_no == 1) return;
    if (base::verbose) base::out_text(stdout, "** analyzing network connectivity\n");
    const int count = symbols::num_vars;
    for (int k = 0; k < count; ++k) free_list(symbols::var_table[k]->value->net_list);
    for (ListNode* n = symbols::clock_list; n; n = n->next) free_list(n->cell->net_list);

    if (count > 0) {
        const std::size_t size = static_cast<std::size_t>(count) * sizeof(ListNode*);
        auto** tails = static_cast<ListNode**>(base::mem_alloc(size));
        for (int k = 0; k < count; ++k) tails[k] = nullptr;
        each_element(symbols::univ_outgroup, [&](Cell* c) { list_dependent(c, tails); });
        each_element(symbols::univ_ndgroup->part, [&](Cell* c) { list_dependent(c, tails); });
        each_element(symbols::univ_ffgroup->part, [&](Cell* c) { list_dependent(c, tails); });
        base::mem_free(tails, size);
    }

    cells::net_valid = 1;
    free_list(pending);
    each_element(symbols::univ_outgroup, [](Cell* c) { schedule_eval(c); });
    each_element(symbols::univ_ndgroup->part, [](Cell* c) { schedule_eval(c); });
    each_element(symbols::univ_ffgroup, [](Cell* ff) {
        ff->net_marks |= NM_SCHEDULED;
        schedule_eval(ff->part);
        // A clock transfers the D value of the step before it.  The network
        // is analysed anew when a function changed, so the D value must be
        // found again here from the function as it is now (before the first
        // step it is not known at all); otherwise the next clock would
        // transfer a value of the function that no longer holds.
        if (ff->dflags & cells::DF_FF_MARK) eval_cell(ff->part);
    });
}

void schedule_eval(Cell* c) {
    c->net_marks |= NM_SCHEDULED;
    ListNode* n = cells::node_push(&pending);
    n->cell = c->type == cells::VT_SIGNAL ? c->part : c;
}

int eval_cell(Cell* c) {
    if (c->vflags & cells::VF_LINKED) cells::logic_commit(c);
    set_mark(c, NM_VALUE | NM_DC, false);
    if (list_has_point(c->on->list, sim_inputs)) {
        c->net_marks |= NM_VALUE;
        return 1;
    }
    if (check_dc() && (c->vflags & cells::VF_DC)) {
        if (!c->off->list) cells::logic_need_off(c);
        if (!list_has_point(c->off->list, sim_inputs)) {
            c->net_marks |= NM_DC;
            if (!(c->dflags & cells::DF_FLIPFLOP)) report_dont_care(variable_of(c));
        }
    }
    return 0;
}

void apply_next_value(Cell* v) {
    bool next = (v->net_marks & NM_NEXT) != 0;
    if (next == ((v->net_marks & NM_VALUE) != 0)) return;
    const int k = v->count;
    const Word bit = Word{1} << (k % 32);
    if (next)
        sim_inputs[k / 32] |= bit;
    else
        sim_inputs[k / 32] &= ~bit;
    v->net_marks ^= NM_VALUE;
    for (ListNode* n = v->net_list; n; n = n->next) {
        Cell* d = n->cell;
        if (d->dflags & cells::DF_FF_MARK) {
            // A flip-flop already queued (by its inputs or by clockff) is
            // only told that its D value must be computed again.
            if (scheduled(variable_of(d)) || scheduled(d))
                d->net_marks |= NM_SCHEDULED;
            else
                schedule_eval(d);
        } else if (!scheduled(d)) {
            schedule_eval(d);
        }
    }
}

void apply_next_values(ListNode* list, int force) {
    for (ListNode* n = list; n; n = n->next) {
        Cell* c = n->cell;
        if (c->dflags & cells::DF_OUTPUT) continue;
        Cell* v = c->type == cells::VT_LOGIC ? variable_of(c) : c;
        if (force || !(v->net_marks & NM_FORCED)) apply_next_value(v);
    }
}

void sim_step() {
    ++sim_steps;
    ListNode* processed = pending;
    pending = nullptr;
    for (ListNode* n = processed; n; n = n->next) {
        Cell* c = n->cell;
        Cell* v = variable_of(c);
        if (c->dflags & cells::DF_FF_MARK) {
            const Cell* clock = c->part;
            bool rising = clock && (clock->net_marks & NM_VALUE) && !(clock->net_marks & NM_PREV);
            if (v->net_marks & NM_CLOCK_REQ) steps_clocked(v);
            if ((v->net_marks & NM_CLOCK_REQ) || rising) {
                // The transfer takes the D value of the previous step; the new
                // D value is computed after it.
                set_mark(v, NM_NEXT, (c->net_marks & NM_VALUE) != 0);
                set_mark(v, NM_DC, false);
                if (check_dc() && (c->net_marks & NM_DC)) {
                    v->net_marks |= NM_DC;
                    report_dont_care(v);
                }
            }
            set_mark(v, NM_CLOCK_REQ, false);
            if (scheduled(c)) eval_cell(c);
        } else if (c->dflags & cells::DF_NODE) {
            eval_cell(c);
            set_mark(v, NM_NEXT, (c->net_marks & NM_VALUE) != 0);
            set_mark(v, NM_DC, (c->net_marks & NM_DC) != 0);
        } else if (c->dflags & cells::DF_OUTPUT) {
            // Outputs read nothing back; they are evaluated only to report
            // don't-care values.
            if (check_dc()) eval_cell(c);
        } else {
            base::internal_error(2501);
        }
    }
    for (ListNode* n = symbols::clock_list; n; n = n->next)
        set_mark(n->cell, NM_PREV, (n->cell->net_marks & NM_VALUE) != 0);
    for (ListNode* n = processed; n; n = n->next) {
        set_mark(n->cell, NM_SCHEDULED, false);
        set_mark(variable_of(n->cell), NM_SCHEDULED, false);
    }
    apply_next_values(processed, 0);
    cells::nodes_free(processed);
}

void sim_stabilize() {
    const int limit = settings::max_sim_iterations;
    for (int steps = 0; pending && steps < limit; ++steps) sim_step();
    if (pending) base::report_d(limit, Msg::NotStabilized, Severity::Warning, &base::op_pos);
    if (vcd_file) vcd_settled();
}

void values_release() {
    for (ListNode* n = values_list; n; n = n->next) {
        Cell* v = n->cell;
        set_mark(v, NM_FORCED, false);
        if ((v->dflags & cells::DF_NODE) && v->type == cells::VT_SIGNAL && !scheduled(v) &&
            !scheduled(v->part))
            schedule_eval(v);
    }
    free_list(values_list);
}

void values_assign(Cell* target, const BitVec& bits) {
    if (base::pass_no == 1) return;
    bool duplicate = false;
    auto force = [&](Cell* v, int i) {
        if (v->net_marks & NM_FORCED) {
            duplicate = true;
        } else {
            v->net_marks |= NM_FORCED;
            cells::node_push(&values_list)->cell = v;
        }
        set_mark(v, NM_NEXT, bits.bit(i));
    };
    if (target->type == cells::VT_SIGNAL) {
        force(target, 0);
    } else {
        int i = 0;
        each_element(target, [&](Cell* v) { force(v, i++); });
    }
    if (duplicate) base::report(Msg::AssignedTwiceInValues, Severity::ContinueChecking, &base::op_pos);
}

void eval_outputs() {
    each_element(symbols::univ_outgroup, [](Cell* c) { eval_cell(c); });
}

void sim_release() {
    free_list(pending);
    free_list(values_list);
}

}  // namespace sim
