// The step recorder.  A step is recorded after its statement has let the
// network settle: the inputs as the network holds them, an output as its
// function at the current inputs (the last evaluation while the don't-care
// check has the network evaluate outputs, "x" where it found a don't-care
// value), a flip-flop as its simulated value.
#include "sim/steps.h"

#include <algorithm>

#include "base/run.h"
#include "base/settings.h"
#include "cells/network.h"
#include "sim/kernel.h"
#include "symbols/print_name.h"
#include "symbols/symtab.h"

namespace sim {

using cells::Cell;

bool steps_on = false;

namespace {

std::vector<Step> steps;
std::string refusal;
std::vector<const Cell*> clocked;   // flip-flops clocked since the last step
std::vector<WaveWire> wave;         // named at the first values or clockff
bool wave_named = false;

std::string name_of(const Cell* c) {
    char name[symbols::PRINT_NAME_MAX + 1];
    symbols::var_print_name(c, name);
    return name;
}

void refuse(const std::string& why) {
    if (refusal.empty()) refusal = why;
}

char variable_value(const Cell* v) {
    if (settings::sim_check_dc && (v->net_marks & NM_DC)) return 'x';
    return (v->net_marks & NM_VALUE) ? '1' : '0';
}

char output_value(Cell* c) {
    if (settings::sim_check_dc) return variable_value(c);
    BitVec v;
    sim_value(c, v);
    return v.bit(0) ? '1' : '0';
}

void check_forced() {
    for (cells::ListNode* n = values_list; n; n = n->next)
        if (n->cell->dflags & (cells::DF_NODE | cells::DF_FLIPFLOP))
            refuse("values sets '" + name_of(n->cell) +
                   "', which is no input; a test bench can set only the inputs of the netlist");
}

void check_clocked() {
    for (cells::ListNode* n = symbols::ff_list; n; n = n->next)
        if (std::find(clocked.begin(), clocked.end(), n->cell) == clocked.end()) {
            refuse("clockff leaves flip-flop '" + name_of(n->cell) +
                   "' unclocked while it clocks others, and the netlist has one clock for all; "
                   "clock every flip-flop at once for a test bench");
            break;
        }
}

}  // namespace

void steps_record(StepKind kind) {
    if (base::pass_no != 2) return;
    cells::sim_begun = true;
    if (!steps_on) return;
    if (kind == StepKind::Values) check_forced();
    if (kind == StepKind::Clock && !clocked.empty()) check_clocked();
    if (kind != StepKind::Eval && pending) refuse("the simulation did not settle after a step, so its values are no netlist's; "
                                                 "let every step settle (max_sim_iterations)");
    clocked.clear();
    if (kind != StepKind::Eval && !wave_named) {
        wave = wave_wires();
        wave_named = true;
    }
    Step s{kind, std::string(static_cast<std::size_t>(symbols::num_vars), '-'), "",
           std::string(static_cast<std::size_t>(symbols::num_vars), '-')};
    for (int k = 0; k < symbols::num_vars; ++k) {
        const Cell* v = symbols::var_table[k]->value;
        if (v->dflags & cells::DF_FLIPFLOP)
            s.flipflops[static_cast<std::size_t>(k)] = variable_value(v);
        else if (!(v->dflags & cells::DF_NODE))
            s.inputs[static_cast<std::size_t>(k)] = (v->net_marks & NM_VALUE) ? '1' : '0';
    }
    for (cells::ListNode* n = symbols::univ_outgroup->elems; n && n->cell; n = n->next)
        s.outputs += output_value(n->cell);
    steps.push_back(std::move(s));
}

void steps_clocked(const Cell* ff) {
    if (steps_on) clocked.push_back(ff);
}

const std::vector<Step>& recorded_steps() { return steps; }

std::vector<WaveWire> recorded_wave() { return wave_named ? wave : wave_wires(); }

const std::string& steps_refusal() { return refusal; }

}  // namespace sim
