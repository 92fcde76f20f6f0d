// The Boolean condition stack: entries pushed by .if, Boolean if, .switch
// labels, loops and calls; levels; commit of the values assigned under a
// level; the Boolean break; the state test of .switch labels.
#include "interp/cond.h"

#include "base/diag.h"
#include "base/run.h"

namespace interp {

using namespace cells;

using base::Msg;
using base::Severity;

using logic::BF;
using logic::bf_addref;
using logic::bf_release;


void cond_reset() {
    cond_depth = 0;
    current_cond = logic::bf_one;
    cur_level = 0;
}

// Level: 0 when the current condition is the constant one, else 1 + the
// lowest index from which every entry up to the top holds that same handle.
static void level_of_entries() {
    // Handles are compared, not the functions behind them. With entries A, B, B and B current, j
    // stops at 0 and the level becomes 2.
    int j = cond_depth - 1;
    while (j >= 0 && cond_stack[j].cond == current_cond) --j;
    cur_level = j + 2;
    if (cur_level > cond_depth) cur_level = cond_depth;
}

static inline void recompute_level() {
    if (current_cond == logic::bf_one)
        cur_level = 0;
    else
        level_of_entries();
}

// The stack moves only in pass 2; else, pop and break make the same test, so pushes and pops stay
// balanced.
void cond_push(Cell* c) {
    if (base::pass_no != 2) return;
    if (cond_depth == COND_MAX) base::report(Msg::NestingExceeded, Severity::Fatal, nullptr);
    CondEntry& e = cond_stack[cond_depth];
    e.cond = logic::bf_and(c->on, current_cond);
    logic::bf_sort(e.cond);
    current_cond = e.cond;
    // Kept without the outer condition, which cond_else adds from the entry below.
    e.else_cond = bf_addref(c->off);
    e.assigned.next_assigned = nullptr;
    ++cond_depth;
    recompute_level();
}

void cond_else() {
    if (base::pass_no != 2) return;
    level_commit(cond_depth - 1);
    int d = cond_depth - 1;
    CondEntry& e = cond_stack[d];
    bf_release(e.cond);
    if (!e.else_cond->list) {
        BF* partner = e.else_cond->complement;
        e.else_cond->list = logic::list_complement(partner->list);
    }
    // The outer condition comes from the entry below because current_cond still belongs to the
    // first branch. This also carries over any narrowing that cond_break made there.
    e.cond = d > 0 ? logic::bf_and(e.else_cond, cond_stack[d - 1].cond) : bf_addref(e.else_cond);
    logic::bf_sort(e.cond);
    current_cond = e.cond;
    recompute_level();
}

void cond_pop() {
    if (base::pass_no != 2) return;
    if (cond_depth == 0) base::internal_error(804);
    level_commit(cond_depth - 1);
    int d = --cond_depth;
    CondEntry& e = cond_stack[d];
    bf_release(e.cond);
    bf_release(e.else_cond);
    e.cond = e.else_cond = nullptr;
    // current_cond borrows the reference held by the top entry, so it must be reset whenever that
    // entry's condition is released.
    current_cond = d > 0 ? cond_stack[d - 1].cond : logic::bf_one;
    recompute_level();
}

void level_commit(int i) {
    Cell& head = cond_stack[i].assigned;
    // The cells are not unlinked one by one: the list is simply dropped.
    for (Cell* c = head.next_assigned; c; c = c->next_assigned) logic_pair_to_main(c);
    // With the head cleared, a second commit of this level does nothing until new values are
    // assigned.
    head.next_assigned = nullptr;
}

// Pending values are committed from the top down before any condition changes. With level_index 1
// and top 3, entries 1 and 2 are narrowed by not c, and entry 3 becomes zero.
void cond_break(BF* c, int level_index) {
    if (base::pass_no != 2) return;
    if (cond_depth < 1) base::internal_error(810);
    for (int i = cond_depth - 1; i >= level_index; --i) level_commit(i);
    int top = cond_depth - 1;
    if (level_index == top) {
        bf_release(cond_stack[top].cond);
        cond_stack[top].cond = bf_addref(logic::bf_zero);
        current_cond = logic::bf_zero;
        recompute_level();
        return;
    }
    BF* nc = logic::bf_not(c);
    int from = level_index;
    if (!logic::bf_empty(nc)) {
        for (from = level_index; from <= top - 1; ++from) {
            BF* t = logic::bf_and(cond_stack[from].cond, nc);
            bf_release(cond_stack[from].cond);
            cond_stack[from].cond = t;
            // Entries above are conjunctions that include this one, so they are empty too; the
            // loop below sets them all to zero, starting here.
            if (logic::bf_empty(t)) break;
            logic::bf_sort(t);
        }
    }
    for (int i = from; i <= top; ++i) {
        bf_release(cond_stack[i].cond);
        cond_stack[i].cond = bf_addref(logic::bf_zero);
    }
    current_cond = logic::bf_zero;
    bf_release(nc);
    recompute_level();
}

// Element 0 is the lowest bit: n = 5 over three elements gives on, off, on, joined by and.
Cell* state_test(Cell* state, std::int32_t n) {
    if (base::pass_no != 2) return cell_new(VT_LOGIC);
    std::uint32_t bits = static_cast<std::uint32_t>(n);
    BF* f = bf_addref(logic::bf_one);
    int i = 0;
    for (ListNode* node = state->elems; node && node->cell; node = node->next, ++i) {
        Cell* e = node->cell;
        // Shifting by 32 or more is undefined, so elements past bit 31 are required to be off.
        std::uint32_t mask = i < 32 ? (1u << i) : 0u;
        BF* g;
        if (bits & mask)
            g = logic::bf_and(e->on, f);
        else if (e->off->list)
            g = logic::bf_and(e->off, f);
        else
            g = logic::bf_and_not(f, e->on);
        bf_release(f);
        f = g;
    }
    // Bits of n beyond the last element can never match: 5 over two elements leaves 1, so the
    // result is zero.
    if (i < 32 && (bits >> i) != 0) {
        bf_release(f);
        f = bf_addref(logic::bf_zero);
    }
    Cell* r = logic_new(f, nullptr, 0);
    logic_off_from_on(r);
    return r;
}

}  // namespace interp
