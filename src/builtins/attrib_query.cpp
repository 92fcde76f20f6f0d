// Attribute queries and status lists.  A status list is an integer array
// L: L[0] is the number of codes and L[1] .. L[L[0]] the codes, so an array
// of n elements holds n - 1 codes.  While a list operation runs, the
// variables already in the list carry the collection mark, so that each
// variable is added once; every mark is cleared before the operation
// returns.
#include "builtins/attrib_query.h"

#include <cstdio>
#include <cstring>

#include "base/diag.h"
#include "base/run.h"
#include "builtins/values.h"
#include "builtins/writer.h"
#include "cells/support.h"
#include "logic/support.h"
#include "cells/network.h"
#include "sim/kernel.h"
#include "symbols/attrib.h"
#include "symbols/status.h"
#include "symbols/symtab.h"

namespace builtins {

using base::Msg;
using base::Severity;
using cells::Cell;
using cells::ListNode;
using symbols::AttrDef;
using symbols::AttrValue;
using symbols::status_code;
using symbols::status_variable;

namespace {

constexpr std::uint16_t NM_COLLECTED = 0x8000;

bool collected(const Cell* v) { return (v->net_marks & NM_COLLECTED) != 0; }
void collect(Cell* v) { v->net_marks |= NM_COLLECTED; }

// Clears the collection mark of every design variable on the way out.
struct CollectionMarks {
    CollectionMarks() = default;
    CollectionMarks(const CollectionMarks&) = delete;
    CollectionMarks& operator=(const CollectionMarks&) = delete;
    ~CollectionMarks() {
        for (int cls = symbols::SC_INPUT; cls <= symbols::SC_FF; ++cls)
            for (ListNode* n = symbols::status_group(cls)->elems; n && n->cell; n = n->next)
                n->cell->net_marks = static_cast<std::uint16_t>(n->cell->net_marks & ~NM_COLLECTED);
    }
};

// The list that an operation fills or appends to.
struct StatusList {
    Cell* array;
    const source::SrcPos* pos;   // messages name the array argument
    int count;

    bool append(std::int32_t code) {
        if (count + 1 >= array->count) {
            base::report(Msg::DestinationTooSmall, Severity::AbandonStatement, pos);
            return false;
        }
        array->ints[++count] = code;
        return true;
    }
    // Stores the count; the operation's result.
    Cell* done() {
        array->ints[0] = count;
        return int_value(0);
    }
};

// The count of a list that is read (argument i), or -1 after a message.
// A list appended to must have room for its count (message 106); every
// list's count must name codes inside its array.
int list_length(const ArgFrame& f, int i, bool appended_to) {
    const Cell* a = f.args[i];
    std::int32_t n = a->ints[0];
    if (appended_to && n >= a->count) {
        base::report(Msg::DestinationTooSmall, Severity::AbandonStatement, &f.arg_pos[i]);
        return -1;
    }
    if (n < 0 || n >= a->count) {
        base::report(Msg::IllegalArgumentValue, Severity::AbandonStatement, &f.arg_pos[i]);
        return -1;
    }
    return n;
}

// The variable of code k of list argument i, or null after message 107,
// which names the list.
Cell* list_variable(const ArgFrame& f, int i, int k) {
    base::op_pos = f.arg_pos[i];
    return symbols::var_by_status(f.args[i]->ints[k]);
}

// Marks the variables of the first n codes of list argument i; false after
// message 107.
bool collect_codes(const ArgFrame& f, int i, int n) {
    for (int k = 1; k <= n; ++k) {
        Cell* v = list_variable(f, i, k);
        if (!v) return false;
        collect(v);
    }
    return true;
}

// The start of the operations that append to L (argument 0) from M
// (argument 1): both counts checked, and L's variables marked.  False after
// a message.
bool start_append(const ArgFrame& f, int* n, int* m) {
    *n = list_length(f, 0, true);
    if (*n < 0) return false;
    *m = list_length(f, 1, false);
    return *m >= 0 && collect_codes(f, 0, *n);
}

// The cell that holds a variable's function: a node's or flip-flop's
// function cell, else the variable itself.
Cell* function_cell(Cell* v) {
    return (v->dflags & (cells::DF_NODE | cells::DF_FLIPFLOP)) && v->part ? v->part : v;
}

AttrValue* attrib_of(const ArgFrame& f) { return symbols::find_attrib(f.args[1]->attrs, arg_text(f, 0)); }

// The definition named by argument 0 among the attributes of the class
// given by argument 1 (null when there is none); false after message 67
// for a class outside 0..3.
bool general_attrib(const ArgFrame& f, AttrDef** def) {
    AttrDef* list;
    switch (int_arg(f, 1)) {
    case symbols::SC_INPUT: list = symbols::input_attribs; break;
    case symbols::SC_OUTPUT: list = symbols::output_attribs; break;
    case symbols::SC_NODE: list = symbols::node_attribs; break;
    case symbols::SC_FF: list = symbols::ff_attribs; break;
    default: base::report(Msg::IllegalValue, Severity::AbandonStatement, &f.arg_pos[1]); return false;
    }
    *def = symbols::find_def(list, arg_text(f, 0));
    return true;
}

}  // namespace

Cell* builtin_get_status(ArgFrame& f) { return int_value(status_code(f.args[0])); }

Cell* builtin_isused_input(ArgFrame& f) {
    Cell* v = f.args[0];
    if (v->type != cells::VT_SIGNAL) return int_value(0);
    if (!cells::net_valid) sim::analyze_network();
    return int_value(v->net_list != nullptr);
}

Cell* builtin_get_attrib_num(ArgFrame& f) {
    const AttrValue* r = attrib_of(f);
    if (!r) return int_value(0);
    switch (r->def->type) {
    case symbols::AT_ENUM:
    case symbols::AT_NUMBER: return int_value(r->value);
    case symbols::AT_VAR: return int_value(r->ref ? status_code(static_cast<Cell*>(r->ref)) : 0);
    case symbols::AT_TEXT: return int_value(0);
    default: base::internal_error(2702);
    }
}

Cell* builtin_get_attrib_str(ArgFrame& f) {
    const AttrValue* r = attrib_of(f);
    if (!r) return string_value("");
    char text[PRINT_NAME_MAX + 24];
    switch (r->def->type) {
    case symbols::AT_ENUM:
        // A flag attribute has no value texts.
        return string_value(r->value >= 0 && r->value < r->def->count ? r->def->values[r->value] : "");
    case symbols::AT_NUMBER:
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(r->value));
        return string_value(text);
    case symbols::AT_VAR:
        if (!r->ref) return string_value("");
        var_print_name(static_cast<Cell*>(r->ref), text);
        return string_value(text);
    case symbols::AT_TEXT: return string_value(r->ref ? static_cast<const char*>(r->ref) : "");
    default: base::internal_error(2700);
    }
}

Cell* builtin_get_attrib_status(ArgFrame& f) { return int_value(attrib_of(f) != nullptr); }

Cell* builtin_general_attrib_info(ArgFrame& f) {
    AttrDef* def;
    if (!general_attrib(f, &def)) return nullptr;
    if (!def) return int_value(-4);
    switch (def->type) {
    case symbols::AT_TEXT: return int_value(-3);
    case symbols::AT_VAR: return int_value(-2);
    case symbols::AT_NUMBER: return int_value(-1);
    default: return int_value(def->count);
    }
}

Cell* builtin_general_attrib_str(ArgFrame& f) {
    AttrDef* def;
    if (!general_attrib(f, &def)) return nullptr;
    std::int32_t i = int_arg(f, 2);
    if (def && def->type == symbols::AT_ENUM && i >= 0 && i < def->count) return string_value(def->values[i]);
    return string_value("");
}

Cell* builtin_general_attrib_num(ArgFrame& f) {
    AttrDef* def;
    if (!general_attrib(f, &def)) return nullptr;
    if (def && def->type == symbols::AT_ENUM)
        for (int i = 0; i < def->count; ++i)
            if (std::strcmp(def->values[i], arg_text(f, 2)) == 0) return int_value(i);
    return int_value(0);
}

// L, then variables and groups of them: the inputs first, then the outputs,
// nodes and flip-flops; within a class the arguments from the last one
// back, each group's elements in index order.
Cell* builtin_get_list_status(ArgFrame& f) {
    StatusList list{f.args[0], &f.arg_pos[0], 0};
    CollectionMarks marks;
    for (int cls = symbols::SC_INPUT; cls <= symbols::SC_FF; ++cls) {
        for (int i = f.nargs - 1; i >= 1; --i) {
            Cell* a = f.args[i];
            ListNode single{nullptr, a};
            for (ListNode* n = cells::is_group(a) ? a->elems : &single; n && n->cell; n = n->next) {
                Cell* v = status_variable(n->cell);
                if (symbols::status_class(v) != cls || collected(v)) continue;
                collect(v);
                if (!list.append(status_code(v))) return nullptr;
            }
        }
    }
    return list.done();
}

// L, then values: the variables that the values depend on, by number.
Cell* builtin_get_literals_status(ArgFrame& f) {
    logic::Word support[logic::MAX_NWORDS] = {};
    for (int i = 1; i < f.nargs; ++i) cells::value_support(f.args[i], support);
    StatusList list{f.args[0], &f.arg_pos[0], 0};
    for (int k = 0; k < symbols::num_vars; ++k)
        if (logic::support_has(support, k) && !list.append(status_code(symbols::var_table[k]->value)))
            return nullptr;
    return list.done();
}

// L, M: appends to L the variables that the functions of M's variables
// depend on and that neither list holds yet, by number.
Cell* builtin_add_literals_status(ArgFrame& f) {
    CollectionMarks marks;
    int n, m;
    if (!start_append(f, &n, &m)) return nullptr;
    logic::Word support[logic::MAX_NWORDS] = {};
    for (int i = 1; i <= m; ++i) {
        Cell* v = list_variable(f, 1, i);
        if (!v) return nullptr;
        collect(v);
        cells::value_support(function_cell(v), support);
    }
    StatusList list{f.args[0], &f.arg_pos[0], n};
    for (int k = 0; k < symbols::num_vars; ++k) {
        Cell* v = symbols::var_table[k]->value;
        if (!logic::support_has(support, k) || collected(v)) continue;
        collect(v);
        if (!list.append(status_code(v))) return nullptr;
    }
    return list.done();
}

// L, M [, attribute names]: appends to L the variables that the %v
// attributes of M's variables name (all of them, or those of the names
// given, in that order), each once and none that either list holds.
Cell* builtin_add_dependents_status(ArgFrame& f) {
    CollectionMarks marks;
    int n, m;
    if (!start_append(f, &n, &m) || !collect_codes(f, 1, m)) return nullptr;
    StatusList list{f.args[0], &f.arg_pos[0], n};
    auto take = [&list](const AttrValue* r) {
        if (!r || r->def->type != symbols::AT_VAR || !r->ref) return true;
        Cell* w = status_variable(static_cast<Cell*>(r->ref));
        if (collected(w)) return true;
        collect(w);
        return list.append(status_code(w));
    };
    for (int i = 1; i <= m; ++i) {
        Cell* v = list_variable(f, 1, i);
        if (f.nargs == 2) {
            for (const AttrValue* r = v->attrs; r; r = r->next)
                if (!take(r)) return nullptr;
        } else {
            for (int j = 2; j < f.nargs; ++j)
                if (!take(symbols::find_attrib(v->attrs, arg_text(f, j)))) return nullptr;
        }
    }
    return list.done();
}

// L, M, a: appends to L the codes of M whose variables have attribute a and
// are not in L, each variable once.
Cell* builtin_add_status_by_attrib(ArgFrame& f) {
    CollectionMarks marks;
    int n, m;
    if (!start_append(f, &n, &m)) return nullptr;
    StatusList list{f.args[0], &f.arg_pos[0], n};
    for (int i = 1; i <= m; ++i) {
        Cell* v = list_variable(f, 1, i);
        if (!v) return nullptr;
        if (collected(v)) continue;
        collect(v);
        if (symbols::find_attrib(v->attrs, arg_text(f, 2)) && !list.append(f.args[1]->ints[i])) return nullptr;
    }
    return list.done();
}

}  // namespace builtins
