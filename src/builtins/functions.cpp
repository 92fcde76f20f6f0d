// The function and value built-ins.
#include "builtins/functions.h"

#include <bit>
#include <cstdio>
#include <vector>

#include "base/files.h"
#include "base/settings.h"
#include "builtins/writer.h"
#include "base/diag.h"
#include "base/run.h"
#include "logic/cube.h"
#include "cells/network.h"
#include "minimize/minimize.h"
#include "symbols/symtab.h"

namespace builtins {

using base::Msg;
using base::Severity;

using cells::Cell;
using cells::ListNode;
using logic::BF;
using logic::bf_addref;
using logic::bf_release;
using logic::Block;
using logic::Word;

namespace {

// The limit for ptn and litn, counted over single functions after groups are spread out.
constexpr int MAX_FUNCTIONS = 4096;
// The largest group gr builds, whether the size is asked for or follows from the arguments.
constexpr int MAX_GROUP = 4096;

Cell* int_result(std::int32_t v) {
    Cell* c = cells::cell_new(cells::VT_INT);
    *c->ip = v;
    return c;
}

bool pass1() { return base::pass_no == 1; }

void illegal_value(const ArgFrame& f, int i) {
    base::report(Msg::IllegalArgumentValue, Severity::AbandonStatement, &f.arg_pos[i]);
}

// The first product term of the function of a Boolean operand: its value
// and care words, or false when the function has no term.
bool first_term(Cell* f, const Word** value, const Word** care) {
    // The words returned point into the function's own term list and are not copies, so they must
    // not be used after that function is released. When the result is false, neither pointer has
    // been set.
    BF* h = cells::output_function(f);
    if (h->list->count == 0) return false;
    *value = h->list->value;
    *care = h->list->care;
    return true;
}

// A term without a single care bit has no literals and so is true everywhere.
bool universal(const Word* care) {
    for (int w = 0; w < logic::nwords; ++w)
        if (care[w]) return false;
    return true;
}

// Each care bit is one literal, positive or negated: a care word of binary 1011 counts as 3.
int literal_count(const Word* care) {
    int n = 0;
    for (int w = 0; w < logic::nwords; ++w) n += std::popcount(care[w]);
    return n;
}

// ptcomp's order of two product terms: the constant one is the greatest;
// otherwise care words from the highest word down, then value words.
int term_compare(const Word* fv, const Word* fc, const Word* gv, const Word* gc) {
    // The constant term has to be singled out first, because its empty care words would not make
    // it the greatest in a comparison by words.
    const bool f_one = universal(fc);
    const bool g_one = universal(gc);
    if (f_one) return g_one ? 0 : 1;
    if (g_one) return -1;
    // The sign is turned round so that a positive result means that f is the greater term.
    return -logic::cube_compare_words(fv, fc, gv, gc, logic::nwords);
}

// Every Boolean value of the arguments from `first` on, groups element by
// element, each replaced by the cell of a node or flip-flop.
void collect_values(const ArgFrame& f, int first, std::vector<Cell*>& out) {
    // The order of the arguments is kept. A group's list ends at the first element without a cell
    // as well as at its end.
    for (int i = first; i < f.nargs; ++i) {
        Cell* a = f.args[i];
        if (cells::is_group(a)) {
            for (ListNode* n = a->elems; n && n->cell; n = n->next) out.push_back(cell_of(n->cell));
        } else {
            out.push_back(cell_of(a));
        }
    }
}

// The number of functions that ptn and litn would merge.
long value_count(const ArgFrame& f) {
    // Uses the stored element counts instead of walking the groups, so the limit can be tested
    // before anything is collected.
    long n = 0;
    for (int i = 0; i < f.nargs; ++i) n += cells::is_group(f.args[i]) ? f.args[i]->count : 1;
    return n;
}

// ptn and litn: distinct product terms over all the functions, each counted
// once (or by its literals).
Cell* count_terms(ArgFrame& f, bool literals) {
    // The limit is tested in both passes, before the early return for checking.
    if (value_count(f) > MAX_FUNCTIONS) {
        base::report(Msg::TooManyElementsInList, Severity::AbandonStatement, &f.arg_pos[0]);
        return nullptr;
    }
    if (pass1()) return int_result(0);
    std::vector<Cell*> values;
    collect_values(f, 0, values);
    struct Cursor {
        const Block* blk;
        int i;
    };
    // A merge over all the functions, with one cursor for each that has terms. It relies on every
    // term list standing in descending term_compare order; otherwise equal terms would not come up
    // together and would be counted more than once.
    std::vector<Cursor> cur;
    for (Cell* v : values) {
        BF* h = cells::output_function(v);
        if (h->list->count) cur.push_back(Cursor{h->list, 0});
    }
    const int W = logic::nwords;
    // A term takes W words in each array, so with W = 2 term 3 begins at word 6.
    auto value_at = [W](const Cursor& c) { return c.blk->value + c.i * W; };
    auto care_at = [W](const Cursor& c) { return c.blk->care + c.i * W; };
    // Goes on to the next block when the present one is used up. An empty block ends the cursor
    // just as the end of the list does, since reading a term from it would be wrong.
    auto advance = [](Cursor& c) {
        if (++c.i >= static_cast<int>(c.blk->count)) {
            c.blk = c.blk->next;
            c.i = 0;
            if (c.blk && c.blk->count == 0) c.blk = nullptr;
        }
    };
    long total = 0;
    for (;;) {
        // Finds the greatest term at any cursor; -1 means that all cursors have run out.
        int best = -1;
        for (int k = 0; k < static_cast<int>(cur.size()); ++k) {
            if (!cur[k].blk) continue;
            if (best < 0 || term_compare(value_at(cur[k]), care_at(cur[k]), value_at(cur[best]),
                                         care_at(cur[best])) > 0)
                best = k;
        }
        if (best < 0) break;
        // Both pointers are taken before any cursor moves, so the comparison below keeps using the
        // chosen term.
        const Word* bv = value_at(cur[best]);
        const Word* bc = care_at(cur[best]);
        total += literals ? literal_count(bc) : 1;
        // The same term in other functions is passed over together with the chosen one: a term
        // shared by three functions adds 1 to ptn, or its literals once to litn.
        for (Cursor& c : cur)
            if (c.blk && &c != &cur[best] && term_compare(value_at(c), care_at(c), bv, bc) == 0) advance(c);
        advance(cur[best]);
    }
    return int_result(static_cast<std::int32_t>(total));
}

// A scalar Boolean value that is exactly one positive literal, or a variable.
bool represents_input(const Cell* c) {
    if (c->type == cells::VT_SIGNAL) return true;
    if (c->type != cells::VT_LOGIC || (c->vflags & cells::VF_DC)) return false;
    const Block* l = c->on->list;
    // More than one term, or none, cannot be a single literal.
    if (l->next || l->count != 1) return false;
    int bits = 0;
    Word value_hit = 0;
    for (int w = 0; w < logic::nwords; ++w) {
        bits += std::popcount(l->care[w]);
        value_hit |= l->value[w] & l->care[w];
    }
    // One care bit makes one literal, and its value bit must be set too: care 100 with value 100
    // is accepted, care 100 with value 000 is a negated literal and is not.
    return bits == 1 && value_hit != 0;
}

// The next-state parts of a JK flip-flop: ffj where q is 0, ffk where q is 1.
Cell* jk_scalar(Cell* q, Cell* s, bool k_side, const ArgFrame& f) {
    // The conversion runs with op_pos on the second argument, the one the integer came from.
    if (s->type == cells::VT_INT) {
        base::op_pos = f.arg_pos[1];
        s = cells::int_to_logic(s);
    }
    // Both halves of each operand are used below, so their off functions must exist first.
    cells::logic_need_off(q);
    cells::logic_need_off(s);
    BF* on;
    BF* off;
    // Where q is 0, J follows the next state: it must be 1 to rise and 0 to stay.
    if (!k_side) {
        on = logic::bf_and(q->off, s->on);
        off = logic::bf_and(q->off, s->off);
    } else {
        // Where q is 1, K is the opposite of the next state: s = 0 means q must fall, so K is 1,
        // and s = 1 means q stays, so K is 0.
        on = logic::bf_and(q->on, s->off);
        off = logic::bf_and(q->on, s->on);
    }
    // On and off together cover only one value of q. VF_DC marks everything outside them as don't
    // care, which is the other value of q.
    return cells::logic_new(on, off, cells::VF_DC);
}

Cell* jk(ArgFrame& f, bool k_side) {
    Cell* q = f.args[0];
    // With one argument the next state is the function held in the flip-flop's own part.
    Cell* second = f.nargs == 2 ? f.args[1] : q->part;
    if (!cells::is_group(q)) return jk_scalar(q, second, k_side, f);
    cells::GroupBuild gb;
    // The first argument sets the length. If it has 4 elements and the second has 2, elements 2
    // and 3 get false as their next state; surplus elements of the second are ignored.
    for (int i = 0; i < q->count; ++i) {
        Cell* s = cells::group_element(second, i);
        gb.add(jk_scalar(cells::group_element(q, i), s ? s : cells::false_cell, k_side, f));
    }
    return gb.group;
}

// Both marks start at 1 and stand for the whole batch, so they must be set once before the loop
// and not for each argument.
Cell* minimize_batch(ArgFrame& f, int first, int level, int mode) {
    minimize::all_min_terms = 1;
    minimize::all_min_literals = 1;
    for (int i = first; i < f.nargs; ++i) {
        // Level -1 leaves every function as it is and only gives up the claim of a minimum, so
        // with any argument the result is 0.
        if (level == -1) {
            minimize::all_min_terms = 0;
            continue;
        }
        Cell* c = cell_of(f.args[i]);
        // Level 0 does no minimization: the don't cares are dropped and the terms sorted.
        if (level == 0) {
            minimize::all_min_terms = 0;
            drop_dc(c);
        } else {
            minimize::minimize_variable(c, level, mode);
        }
        cells::network_invalidate(c);
    }
    int result = 0;
    // 1 when terms and literals are both minimal over the batch, 2 when only the terms are, 0
    // otherwise.
    if (minimize::all_min_terms) result = minimize::all_min_literals ? 1 : 2;
    return int_result(result);
}

// 62 is the highest level passed on: 62 stays, 63 and 100 both become 62.
int clamp_level(std::int32_t level) { return level >= 63 ? 62 : level; }

// The verbose line and the work of compact on one Boolean cell.
void compact_cell(Cell* c) {
    if (base::verbose) {
        char name[PRINT_NAME_MAX + 1];
        var_print_name(c, name);
        base::out_format(stdout, "** compacting %s\n", name);
    }
    // The pair must exist before it is sorted, and the choice of the smaller form comes last, when
    // both are in order. pair_off may still be without a list, in which case there is nothing to
    // sort.
    cells::logic_need_pair(c);
    logic::bf_sort(c->pair_on);
    if (c->pair_off->list) logic::bf_sort(c->pair_off);
    cells::logic_prefer_smaller(c);
}

}  // namespace

// Leads from the literal of a node or flip-flop to the cell with its function. Without a part, and
// for anything else, v itself comes back, so callers can use it on any argument.
Cell* cell_of(Cell* v) {
    using namespace cells;
    if ((v->type == VT_SIGNAL || v->type == VT_SIGNAL_GROUP) && (v->dflags & (DF_NODE | DF_FLIPFLOP)) && v->part)
        return v->part;
    return v;
}

// Makes a function fully specified by keeping its on function and counting every don't care as 0.
// Groups are handled element by element, and values other than logic are left alone.
void drop_dc(Cell* c) {
    using namespace cells;
    if (c->type == VT_GROUP) {
        for (ListNode* n = c->elems; n && n->cell; n = n->next) drop_dc(n->cell);
        return;
    }
    if (c->type != VT_LOGIC) return;
    // This has to come before the pair is released, because afterwards on and off are all that is
    // left of the value.
    logic_commit(c);
    bf_release(c->pair_on);
    bf_release(c->pair_off);
    c->pair_on = c->pair_off = nullptr;
    c->vflags &= static_cast<std::uint16_t>(~VF_PAIR_DC);
    // The off function is rebuilt as the complement of on. With on = a & b and off = !a, the don't
    // care a & !b joins off, which becomes !(a & b).
    if (c->vflags & VF_DC) {
        bf_release(c->off);
        c->vflags &= static_cast<std::uint16_t>(~VF_DC);
        logic_off_from_on(c);
    }
    logic::bf_sort(c->on);
}

// ---- inspection ----

Cell* builtin_lit(ArgFrame& f) {
    const Word* v;
    const Word* c;
    // 0 comes back both for a function without terms and for the constant one, whose term has no
    // literals.
    return int_result(first_term(f.args[0], &v, &c) ? literal_count(c) : 0);
}

Cell* builtin_lser(ArgFrame& f) {
    const std::int32_t n = int_arg(f, 1);
    const Word* v;
    const Word* c;
    if (n < 0 || !first_term(f.args[0], &v, &c)) return int_result(-1);
    std::int32_t seen = 0;
    // Counts care bits from the lowest variable up; bits &= bits - 1 removes the lowest one left.
    // With c[0] = 0, c[1] = binary 1010 and n = 1, bit 1 is passed over and bit 3 is found, giving
    // 32 + 3 = 35.
    for (int w = 0; w < logic::nwords; ++w)
        for (Word bits = c[w]; bits; bits &= bits - 1) {
            if (seen++ == n) return int_result(w * 32 + std::countr_zero(bits));
        }
    return int_result(-1);
}

Cell* builtin_lstat(ArgFrame& f) {
    const std::int32_t k = int_arg(f, 1);
    // The range must be tested before k is used to index the term's words.
    if (k < 0 || k >= symbols::num_vars) {
        illegal_value(f, 1);
        return nullptr;
    }
    const Word* v;
    const Word* c;
    if (!first_term(f.args[0], &v, &c)) return int_result(2);
    // Variable 37 is bit 5 of word 1. The result is 1 for a positive literal, 0 for a negated one
    // and 2 when the variable does not occur.
    const Word bit = Word{1} << (k % 32);
    if (!(c[k / 32] & bit)) return int_result(2);
    return int_result((v[k / 32] & bit) ? 1 : 0);
}

Cell* builtin_ptcomp(ArgFrame& f) {
    const Word *fv, *fc, *gv, *gc;
    const bool has_f = first_term(f.args[0], &fv, &fc);
    const bool has_g = first_term(f.args[1], &gv, &gc);
    // A function without terms ranks below every term, and two such functions are equal.
    if (!has_f) return int_result(has_g ? -1 : 0);
    if (!has_g) return int_result(1);
    return int_result(term_compare(fv, fc, gv, gc));
}

Cell* builtin_isone(ArgFrame& f) {
    Cell* c = f.args[0];
    // The literal of a variable takes both values, so it cannot be a constant, and it is answered
    // before the logic functions are asked for.
    if (c->type == cells::VT_SIGNAL) return int_result(0);
    cells::logic_need_pair(c);
    // With don't cares the off function is stored separately and must be empty. The on function
    // must still be one by itself: don't cares are not counted as ones.
    if ((c->vflags & cells::VF_PAIR_DC) && !logic::bf_empty(c->pair_off)) return int_result(0);
    return int_result(cells::is_one(c->pair_on) ? 1 : 0);
}

Cell* builtin_iszero(ArgFrame& f) {
    Cell* c = f.args[0];
    if (c->type == cells::VT_SIGNAL) return int_result(0);
    cells::logic_need_pair(c);
    if (!logic::bf_empty(c->pair_on)) return int_result(0);
    // An empty on function is not enough when there are don't cares; the off function then has to
    // cover everything.
    if ((c->vflags & cells::VF_PAIR_DC) && !cells::is_one(c->pair_off)) return int_result(0);
    return int_result(1);
}

Cell* builtin_isdc(ArgFrame& f) {
    Cell* c = f.args[0];
    if (c->type == cells::VT_SIGNAL) return int_result(0);
    cells::logic_need_pair(c);
    // Without don't cares each point is on or off, so the answer is no. Otherwise both functions
    // must be empty, and the off function has to be made before it can be tested.
    if (!(c->vflags & cells::VF_PAIR_DC)) return int_result(0);
    cells::logic_need_pair_off(c);
    return int_result(logic::bf_empty(c->pair_on) && logic::bf_empty(c->pair_off) ? 1 : 0);
}

Cell* builtin_minstat(ArgFrame& f) {
    const Cell* c = cell_of(f.args[0]);
    std::uint32_t flags = 0;
    // The flags belong to whichever form was minimized. If neither form is marked they stay 0, and
    // so does the result.
    if (c->vflags & cells::VF_MIN_ON)
        flags = c->on->flags;
    else if (c->vflags & cells::VF_MIN_OFF)
        flags = c->off->flags;
    // Tested before the terms mark, so that -1, the stronger statement, wins when both are set;
    // without either mark the level is given.
    if (flags & logic::BF_MIN_LITERALS) return int_result(-1);
    if (flags & logic::BF_MIN_TERMS) return int_result(-2);
    return int_result(static_cast<std::int32_t>(flags & logic::BF_LEVEL));
}

Cell* builtin_ptn(ArgFrame& f) { return count_terms(f, false); }

Cell* builtin_litn(ArgFrame& f) { return count_terms(f, true); }

Cell* builtin_size(ArgFrame& f) { return int_result(f.args[0]->count); }

// ---- construction ----

Cell* builtin_getpt(ArgFrame& f) {
    using namespace cells;
    Cell* t = f.args[0];
    const std::int32_t n = int_arg(f, 2);
    BF* h = output_function(f.args[1]);
    BF* term = nullptr;
    // Outside 0 to count - 1 no term is built; the target then becomes zero and the result is 1.
    if (n >= 0 && n < logic::list_count(h->list)) {
        logic::CubeRef r = logic::list_cube(h->list, n);
        // The term is put into a function of its own before the target is released below, because
        // target and source may be the same cell, and h could then go with it.
        term = logic::bf_new();
        term->list = logic::block_new();
        logic::list_add_cube(term->list, r.blk->value + r.off, r.blk->care + r.off);
        term->flags = logic::BF_MINIMAL;
    }
    // A cell in an assignment list leaves it before its value is replaced.
    if (t->vflags & VF_LINKED) level_unlink(t);
    bf_release(t->on);
    bf_release(t->off);
    bf_release(t->pair_on);
    bf_release(t->pair_off);
    t->pair_on = t->pair_off = nullptr;
    // This clears VF_LINKED too, so the unlinking above could not be done after it.
    t->vflags = 0;
    // The shared zero function gets a reference of its own, since the cell releases its on
    // function when it is next replaced.
    t->on = term ? term : bf_addref(logic::bf_zero);
    logic_off_from_on(t);
    cells::network_invalidate(t);
    return int_result(term ? 0 : 1);
}

Cell* builtin_one(ArgFrame& f) {
    Cell* c = f.args[0];
    cells::logic_need_pair(c);
    // The on function is shared by reference, not copied. The new value has no don't cares: its
    // off function is made from on, so what was unspecified becomes 0.
    Cell* r = cells::logic_new(bf_addref(c->pair_on), nullptr, cells::VF_TAGGED);
    cells::logic_off_from_on(r);
    return r;
}

Cell* builtin_zero(ArgFrame& f) {
    // The off function becomes the on function of the result. With on = a and off = !a & b, the
    // result is !a & b, and the don't care !a & !b is 0 in it.
    Cell* c = f.args[0];
    cells::logic_need_pair_off(c);
    Cell* r = cells::logic_new(bf_addref(c->pair_off), nullptr, cells::VF_TAGGED);
    cells::logic_off_from_on(r);
    return r;
}

Cell* builtin_gr(ArgFrame& f) {
    using namespace cells;
    const std::int32_t n = int_arg(f, 0);
    // Tested before the early return, so an illegal size is also reported while checking.
    if (n < 0 || n > MAX_GROUP) {
        illegal_value(f, 0);
        return nullptr;
    }
    if (pass1()) return cell_copy(symbols::proto_for_kind(symbols::K_ARRAY + symbols::K_BOOL));
    // Size 0 means as many elements as the arguments give, up to MAX_GROUP.
    const int limit = n == 0 ? MAX_GROUP : n;
    GroupBuild gb;
    // Arguments are taken from the last to the first: gr(4, a, b) adds b, a and then two false
    // cells. When there are too many the leading ones are lost, so gr(1, a, b) keeps only b.
    // Elements within a group keep their own order.
    for (int i = f.nargs - 1; i >= 1 && gb.group->count < limit; --i) {
        Cell* a = f.args[i];
        if (is_group(a)) {
            for (ListNode* e = a->elems; e && e->cell && gb.group->count < limit; e = e->next)
                gb.add(cell_copy(e->cell));
        } else if (a->type == VT_INT) {
            base::op_pos = f.arg_pos[i];
            gb.add(cell_copy(int_to_logic(a)));
        } else {
            gb.add(cell_copy(a));
        }
    }
    while (n >= 1 && gb.group->count < n) gb.add(cell_copy(false_cell));
    return gb.group;
}

Cell* builtin_ffj(ArgFrame& f) { return jk(f, false); }

Cell* builtin_ffk(ArgFrame& f) { return jk(f, true); }

// A node or flip-flop gives a copy of its function here, in contrast to pass.
Cell* builtin_valueof(ArgFrame& f) { return cells::cell_copy(cell_of(f.args[0])); }

// An unchanged copy: a node or flip-flop gives its literal.
Cell* builtin_pass(ArgFrame& f) { return cells::cell_copy(f.args[0]); }

// ---- variables ----

Cell* builtin_clr(ArgFrame& f) {
    for (int i = 0; i < f.nargs; ++i) {
        // For a node or flip-flop the cell with the function is cleared, so the variable keeps its
        // literal.
        Cell* c = cell_of(f.args[i]);
        cells::cell_reset(c);
        cells::network_invalidate(c);
    }
    return int_result(0);
}

Cell* builtin_compact(ArgFrame& f) {
    for (int i = 0; i < f.nargs; ++i) {
        // Values that are not Boolean are passed over without a message, both as arguments and as
        // elements.
        Cell* a = f.args[i];
        if (cells::is_group(a)) {
            for (ListNode* n = a->elems; n && n->cell; n = n->next)
                if (cells::is_boolean(n->cell)) compact_cell(n->cell);
        } else {
            Cell* c = cell_of(a);
            if (cells::is_boolean(c)) compact_cell(c);
        }
    }
    return int_result(0);
}

// ---- minimization ----

Cell* builtin_minimize(ArgFrame& f) { return minimize_batch(f, 0, settings::default_minlevel, 3); }

Cell* builtin_lminimize(ArgFrame& f) {
    const std::int32_t level = int_arg(f, 0);
    // Levels from -1 up are legal. The test comes before the early return, so that a bad level is
    // reported while checking and not only when the statement runs.
    if (level < -1) {
        illegal_value(f, 0);
        return nullptr;
    }
    if (pass1()) return int_result(0);
    return minimize_batch(f, 1, clamp_level(level), 3);
}

Cell* builtin_pminimize(ArgFrame& f) {
    const std::int32_t level = int_arg(f, 0);
    if (level < -1) {
        illegal_value(f, 0);
        return nullptr;
    }
    const std::int32_t mode = int_arg(f, 1);
    // Only 0 to 2 can be asked for here; 3 is the mode that minimize and lminimize pass
    // themselves.
    if (mode < 0 || mode > 2) {
        illegal_value(f, 1);
        return nullptr;
    }
    if (pass1()) return int_result(0);
    return minimize_batch(f, 2, clamp_level(level), mode);
}

Cell* builtin_hazard_free(ArgFrame& f) {
    using namespace cells;
    const std::int32_t mode = int_arg(f, 0);
    // All arguments are examined before hazard_vars is touched, so a refused call leaves the
    // earlier selection in force.
    for (int i = 1; i < f.nargs; ++i) {
        Cell* a = f.args[i];
        if (a->type == VT_LOGIC && !represents_input(a)) {
            base::report(Msg::NotAnInput, Severity::AbandonStatement, &f.arg_pos[i]);
            return nullptr;
        }
        if (a->type == VT_GROUP) {
            int k = 0;
            for (ListNode* n = a->elems; n && n->cell; n = n->next, ++k)
                if (!represents_input(n->cell)) {
                    // The element's number counts from 0.
                    base::report_d(k, Msg::ElementNotAnInput, Severity::AbandonStatement, &f.arg_pos[i]);
                    return nullptr;
                }
        }
    }
    const int W = logic::nwords;
    // A nonzero mode starts from all variables and takes the listed ones out; mode 0 starts from
    // none and adds them. Words from nwords up are cleared in either case.
    for (int w = 0; w < logic::MAX_NWORDS; ++w) minimize::hazard_vars[w] = (mode != 0 && w < W) ? ~Word{0} : 0;
    // Takes out the bits that stand for no active variable. With 40 active variables and W = 2,
    // bits 8 to 31 of word 1 are cleared.
    for (int k = logic::active_vars; k < W * 32; ++k)
        minimize::hazard_vars[k / 32] &= ~(Word{1} << (k % 32));
    std::vector<Cell*> values;
    for (int i = f.nargs - 1; i >= 1; --i) {
        Cell* a = f.args[i];
        if (is_group(a)) {
            for (ListNode* n = a->elems; n && n->cell; n = n->next) values.push_back(n->cell);
        } else {
            values.push_back(a);
        }
    }
    for (Cell* v : values) {
        // After the test above, a logic value here holds a single positive literal, so its care
        // words have exactly the bit of that variable.
        const Block* l = v->on->list;
        if (l->count == 0) continue;
        for (int w = 0; w < W; ++w) {
            if (mode != 0)
                minimize::hazard_vars[w] &= ~l->care[w];
            else
                minimize::hazard_vars[w] |= l->care[w];
        }
    }
    // hazard_active is set only if some variable is left, so mode 0 without a list switches it
    // off.
    Word any = 0;
    for (int w = 0; w < W; ++w) any |= minimize::hazard_vars[w];
    minimize::hazard_active = any ? 1 : 0;
    return int_result(0);
}

}  // namespace builtins
