// The dependents lists of the network analysis.
//
// This stand-in builds the dependents lists only, which is all that the
// attribute queries read (isused_input).  The simulation kernel takes over
// analyze_network with its own version, which also schedules every function
// cell for the first step.
#include "sim/network.h"

#include <cstdio>

#include "base/run.h"
#include "logic/support.h"
#include "symbols/symtab.h"

namespace sim {

using cells::Cell;
using cells::ListNode;

namespace {

void free_dependents(Cell* v) {
    cells::nodes_free(v->net_list);
    v->net_list = nullptr;
}

// Appends a function cell to the dependents list of every variable that its
// function reads.  Each cell is entered once per analysis, so it is already
// in a list exactly when it is that list's last element.
void enter_dependent(Cell* f) {
    logic::Word support[logic::MAX_NWORDS] = {};
    if (f->on) logic::list_support(f->on->list, support);
    if ((f->vflags & cells::VF_DC) && f->off) logic::list_support(f->off->list, support);
    for (int k = 0; k < symbols::num_vars; ++k) {
        if (!logic::support_has(support, k)) continue;
        Cell* v = symbols::var_table[k]->value;
        ListNode* last = v->net_list;
        while (last && last->next) last = last->next;
        if (last && last->cell == f) continue;
        ListNode* n = cells::node_append(last);
        n->cell = f;
        if (!v->net_list) v->net_list = n;
    }
}

void enter_group(const Cell* group) {
    if (!group) return;
    for (ListNode* n = group->elems; n && n->cell; n = n->next) enter_dependent(n->cell);
}

}  // namespace

void analyze_network() {
    if (base::pass_no == 1) return;
    if (base::verbose) std::printf("** analyzing network connectivity\n");
    for (int k = 0; k < symbols::num_vars; ++k) free_dependents(symbols::var_table[k]->value);
    for (ListNode* n = symbols::clock_list; n; n = n->next) free_dependents(n->cell);
    enter_group(symbols::univ_outgroup);
    enter_group(symbols::univ_ndgroup->part);
    enter_group(symbols::univ_ffgroup->part);
    cells::net_valid = 1;
}

}  // namespace sim
