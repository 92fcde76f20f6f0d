// The checks of --lint.  Names in the warnings are the declared names.
#include "builtins/lint.h"

#include <cstdio>
#include <vector>

#include "base/lint.h"
#include "builtins/pla.h"
#include "logic/support.h"

namespace builtins {

using cells::Cell;
using cells::ListNode;

namespace {

// Turns suspicious but legal constructs into warnings and changes no design value. The checks of
// cut values, case values and input groups judge their arguments at the moment of the call. The
// end-of-run check instead depends on the list that lint_note_declaration fills, so declarations
// must be noted before lint_after_run walks it. Support words, one bit per variable, carry the
// answer to who reads what. Every message is formatted into a buffer of TEXT_MAX characters, so
// very long names are cut short.
constexpr int TEXT_MAX = 160;

// The symbol is only pointed to, so it must live until lint_after_run, which looks at the value it
// has by then; the position is a copy.
struct Declared {
    const symbols::Symbol* variable;
    base::SrcPos pos;
};

std::vector<Declared>& declared() {
    static std::vector<Declared> list;
    return list;
}

// The name a value is declared by: its own symbol, or the global symbol
// whose value it is; null for a value without a name.
const char* declared_name(const Cell* c) {
    // The cell's own symbol wins; otherwise globals are searched by cell identity, so an equal
    // value in another cell gives no name.
    if (c->symbol) return c->symbol->name;
    for (const symbols::Symbol* s = symbols::globals.head; s; s = s->next)
        if (s->value == c) return s->name;
    return nullptr;
}

// A value with don't-cares is not constant false even when its ON-set has no terms.
bool constant_false(const Cell* c) {
    if (c == cells::false_cell) return true;
    return c->type == cells::VT_LOGIC && !(c->vflags & cells::VF_DC) && c->on && c->on->list &&
           c->on->list->count == 0;
}

// Adds the variables that a Boolean value reads to the support words.
void add_support(const Cell* c, std::vector<logic::Word>& support) {
    // Signals and other non-logic cells add nothing here, not even themselves.
    if (!c || c->type != cells::VT_LOGIC) return;
    if (c->on) logic::list_support(c->on->list, support.data());
    // The OFF-set can be null while it has not been made, and with don't-cares it may read
    // variables that the ON-set does not.
    if (c->off) logic::list_support(c->off->list, support.data());
}

void add_value_support(const Cell* c, std::vector<logic::Word>& support) {
    if (!c) return;
    if (cells::is_group(c)) {
        for (const ListNode* n = c->elems; n && n->cell; n = n->next) add_support(n->cell, support);
    } else {
        add_support(c, support);
    }
}

std::vector<logic::Word> empty_support() {
    return std::vector<logic::Word>(static_cast<std::size_t>(logic::nwords), 0);
}

}  // namespace

void lint_cut_value(const Cell* target, const Cell* value, const base::SrcPos* pos) {
    if (!base::lint_checks) return;
    int width = 0;
    int i = 0;
    // i counts from 1, so width ends as the position of the last lost element that matters. With a
    // target of 4 and a value of 8 whose elements 5 and 6 are not false, width is 6; if all of 5
    // to 8 are false it stays 0 and nothing is reported.
    for (const ListNode* n = value->elems; n && n->cell; n = n->next)
        if (++i > target->count && !constant_false(n->cell)) width = i;
    if (width <= target->count) return;
    char text[TEXT_MAX];
    const char* name = declared_name(target);
    if (name)
        std::snprintf(text, sizeof text, "value %d elements wide is cut to the %d elements of '%s'", width,
                      target->count, name);
    else
        std::snprintf(text, sizeof text, "value %d elements wide is cut to the %d elements of its target",
                      width, target->count);
    base::lint_warning(text, pos);
}

void lint_case_value(const Cell* state, std::int32_t value, const base::SrcPos* pos) {
    // From 32 elements on every value passes, which also keeps the shift below the width of the
    // word.
    if (!base::lint_checks || state->count >= 32) return;
    // With 3 elements, 7 >> 3 is 0 and fits, while 8 >> 3 is 1 and warns; a negative value warns
    // at any smaller width.
    if (value >= 0 && (static_cast<std::uint32_t>(value) >> state->count) == 0) return;
    char text[TEXT_MAX];
    const char* name = declared_name(state);
    std::snprintf(text, sizeof text, "case value %ld cannot be held by the %d elements of '%s'",
                  static_cast<long>(value), static_cast<int>(state->count), name ? name : "the state");
    base::lint_warning(text, pos);
}

void lint_note_declaration(const symbols::Symbol* variable, const base::SrcPos& pos) {
    if (base::lint_checks) declared().push_back({variable, pos});
}

void lint_input_group(const Cell* inputs, const ListNode* values, const base::SrcPos* pos) {
    if (!base::lint_checks) return;
    std::vector<bool> in_group(static_cast<std::size_t>(symbols::num_vars), false);
    for (const ListNode* n = inputs->elems; n && n->cell; n = n->next) {
        int k = input_variable(n->cell);
        // input_variable gives -1 for a cell that is not a single plain variable.
        if (k >= 0 && k < symbols::num_vars) in_group[static_cast<std::size_t>(k)] = true;
    }
    for (const ListNode* n = values; n && n->cell; n = n->next) {
        // Support starts afresh for each value, so a missing variable is reported once for every
        // value that reads it.
        std::vector<logic::Word> support = empty_support();
        add_support(n->cell, support);
        for (int k = 0; k < symbols::num_vars && k < logic::nwords * 32; ++k) {
            if (!logic::support_has(support.data(), k) || in_group[static_cast<std::size_t>(k)]) continue;
            const char* reader = declared_name(n->cell);
            char text[TEXT_MAX];
            std::snprintf(text, sizeof text,
                          "'%s' reads '%s', which is not in the input group: every term drops it",
                          reader ? reader : "a value", symbols::var_table[k]->name);
            base::lint_warning(text, pos);
        }
    }
}

void lint_after_run() {
    if (!base::lint_checks) return;
    // Every function of the design, and every global Boolean value, reads
    // its support.
    std::vector<logic::Word> support = empty_support();
    for (const symbols::Symbol* s = symbols::globals.head; s; s = s->next) {
        const Cell* c = s->value;
        if (!c) continue;
        add_value_support(c, support);
        // A signal cell adds nothing by itself; the function assigned to a node or flip-flop hangs
        // on its part.
        if (c->type == cells::VT_SIGNAL || c->type == cells::VT_SIGNAL_GROUP) add_value_support(c->part, support);
    }
    for (const ListNode* n = symbols::clock_list; n && n->cell; n = n->next) add_support(n->cell, support);
    for (const Declared& d : declared()) {
        const Cell* c = d.variable->value;
        const char* kind = nullptr;
        const Cell* function = c;
        switch (d.variable->kind) {
            case symbols::K_INPUT:
                // For an input signal, count is its variable number, hence the bit to test; the
                // bound keeps that test inside the support words.
                if (c->count < logic::nwords * 32 && !logic::support_has(support.data(), c->count)) {
                    char text[TEXT_MAX];
                    std::snprintf(text, sizeof text, "input '%s' is declared but no function reads it",
                                  d.variable->name);
                    base::lint_warning(text, &d.pos);
                }
                continue;
            case symbols::K_OUTPUT: kind = "output"; break;
            case symbols::K_NODE: kind = "node"; function = c->part; break;
            case symbols::K_FF: kind = "flip-flop"; function = c->part; break;
            default: continue;
        }
        // A node or flip-flop without a part is passed over silently.
        if (!function || !cells::never_assigned(function)) continue;
        char text[TEXT_MAX];
        if (d.variable->kind == symbols::K_FF)
            std::snprintf(text, sizeof text, "flip-flop '%s' is never assigned: '%s:d' has no value",
                          d.variable->name, d.variable->name);
        else
            std::snprintf(text, sizeof text, "%s '%s' is never assigned", kind, d.variable->name);
        base::lint_warning(text, &d.pos);
    }
}

}  // namespace builtins
