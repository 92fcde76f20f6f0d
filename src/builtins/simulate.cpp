// The simulation built-ins: eval reads a value at the current inputs,
// clockff clocks flip-flops and lets the network settle, printsim prints
// simulated values.
#include "builtins/simulate.h"

#include <cstdio>

#include "base/diag.h"
#include "base/run.h"
#include "builtins/printf.h"
#include "builtins/writer.h"
#include "cells/levels.h"
#include "cells/network.h"
#include "sim/kernel.h"
#include "sim/steps.h"
#include "sim/vcd.h"
#include "symbols/symtab.h"

namespace builtins {

using base::Msg;
using base::Severity;
using cells::Cell;

namespace {

// Asks for a transfer of D into the flip-flop in the next step.
void clock_flipflop(Cell* ff) {
    // The marks of the flip-flop and of its part are ORed, so NM_SCHEDULED on either one is enough
    // to skip schedule_eval.
    if (!((ff->net_marks | ff->part->net_marks) & sim::NM_SCHEDULED)) sim::schedule_eval(ff);
    // Set even when an evaluation was already scheduled; a flip-flop named twice still carries
    // just one request bit.
    ff->net_marks |= sim::NM_CLOCK_REQ;
}

}  // namespace

Cell* builtin_eval(ArgFrame& f) {
    sim::steps_record(sim::StepKind::Eval);
    sim::BitVec v;
    sim::sim_value(f.args[0], v);
    // The result is the lowest 32-bit word: higher bits of a wider group are dropped, bit 31 makes
    // it negative, and an empty vector gives 0.
    Cell* r = cells::cell_new(cells::VT_INT);
    *r->ip = static_cast<std::int32_t>(v.n > 0 ? v.w[0] : 0);
    return r;
}

Cell* builtin_clockff(ArgFrame& f) {
    // Only a warning: the clocking below goes ahead whatever the condition is.
    if (cells::current_cond != logic::bf_one)
        base::report_s("clockff", Msg::UnderBooleanCondition, Severity::Warning, &base::op_pos);
    sim::vcd_event(sim::VcdCause::Clock);
    if (!cells::net_valid) sim::analyze_network();
    if (f.nargs == 0) {
        for (cells::ListNode* n = symbols::ff_list; n; n = n->next) clock_flipflop(n->cell);
    } else {
        for (int i = 0; i < f.nargs; ++i) {
            Cell* a = f.args[i];
            if (!cells::is_group(a)) {
                clock_flipflop(a);
                continue;
            }
            // The walk ends at the first element without a cell, not only at the end of the chain.
            for (cells::ListNode* n = a->elems; n && n->cell; n = n->next) clock_flipflop(n->cell);
        }
    }
    // One settling run serves all the requests made above; calling it inside the loops would clock
    // the flip-flops one after another instead of together.
    sim::sim_stabilize();
    sim::steps_record(sim::StepKind::Clock);
    return cells::cell_new(cells::VT_INT);
}

Cell* builtin_printsim(ArgFrame& f) {
    const int s = EQUATION_STREAM;
    for (int i = 0; i < f.nargs; ++i) {
        Cell* a = f.args[i];
        char name[PRINT_NAME_MAX + 1];
        var_print_name(a, name);
        fresh_line();
        sim::BitVec v;
        sim::sim_value(a, v);
        sim::BitVec dc;
        // Needs the value already computed in v.
        sim::dc_mask(a, v, dc);
        write_text(s, "s(");
        write_text(s, name);
        write_text(s, ") = ");
        if (cells::is_group(a)) {
            const int bits = a->count;
            NumberText text(bits);
            char* buf = text.get();
            write_text(s, "@");
            // Only the binary text shows don't-care bits as X; the other two use v alone. Six bits
            // 101101 print as "@101101B @2DH @45".
            to_binary(v.w, dc.w, v.n, bits, buf);
            write_text(s, buf);
            write_text(s, "B @");
            to_hex(v.w, bits, buf);
            write_text(s, buf);
            write_text(s, "H @");
            to_unsigned(v.w, bits, buf);
            write_text(s, buf);
            write_text(s, "\n");
        } else if (a->type == cells::VT_INT) {
            char buf[number_text_size(32)];
            // Width -1 drops leading zeros: 5 prints as "101B 5H 5", while -1 fills all 32 binary
            // digits.
            to_binary(v.w, nullptr, 1, -1, buf);
            write_text(s, buf);
            write_text(s, "B ");
            to_hex(v.w, 32, buf);
            write_text(s, buf);
            write_text(s, "H ");
            to_signed(v.w, 32, buf);
            write_text(s, buf);
            write_text(s, "\n");
        } else {
            // A don't-care bit wins over the simulated value.
            write_text(s, dc.bit(0) ? "X\n" : v.bit(0) ? "1 \n" : "0 \n");
        }
    }
    return cells::cell_new(cells::VT_INT);
}

}  // namespace builtins
