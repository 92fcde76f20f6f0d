// The built-in table: every built-in's name, its argument check, the value
// it gives while checking, and what it does while executing.
#include <cctype>
#include <cstring>
#include <string_view>

#include "builtins/attrib_query.h"
#include "builtins/builtin.h"
#include "builtins/extmin.h"
#include "builtins/files.h"
#include "builtins/functions.h"
#include "builtins/pla.h"
#include "builtins/printf.h"
#include "builtins/simulate.h"
#include "builtins/writer.h"
#include "base/diag.h"
#include "base/run.h"
#include "symbols/symtab.h"

namespace builtins {

using base::Msg;
using base::Severity;

using cells::Cell;

namespace {

// Class sets used by several built-ins.
constexpr unsigned BOOL_OPERAND = ARG_LOGIC | ARG_INPUT | ARG_OUTPUT;
// Because ARG_BY_VALUE is in the set, the declared kind is not looked at: an output, node or
// flip-flop variable passes when its cell's type maps to one of these classes, although
// ARG_OUTPUT, ARG_NODE and ARG_FF are not listed.
constexpr unsigned GROUP_OR_BOOL = ARG_LOGIC | ARG_INPUT | ARG_GROUP | ARG_INPUT_GROUP | ARG_BY_VALUE;
// The result is written back into the argument, so ARG_VARIABLE bars plain expressions. Without
// ARG_BY_VALUE the declared kind decides, which keeps out a declared input.
constexpr unsigned MINIMIZABLE = ARG_VARIABLE | ARG_LOGIC | ARG_OUTPUT | ARG_NODE | ARG_FF | ARG_GROUP |
                                 ARG_OUTPUT_GROUP | ARG_NODE_GROUP | ARG_FF_GROUP;
// ARG_BY_VALUE is left out on purpose of the set's users: ck_clr subtracts the input classes, and
// that works by declared kind only.
constexpr unsigned ANY_VARIABLE = ARG_VARIABLE | ARG_LOGIC | ARG_INPUT | ARG_OUTPUT | ARG_INT |
                                  ARG_INT_ARRAY | ARG_NODE | ARG_FF | ARG_STRING | ARG_GROUP |
                                  ARG_INPUT_GROUP | ARG_OUTPUT_GROUP | ARG_NODE_GROUP | ARG_FF_GROUP;
// The argument must name a variable, yet the type of its present value decides whether it is
// accepted.
constexpr unsigned VALUE_OF = ARG_VARIABLE | ARG_LOGIC | ARG_INPUT | ARG_GROUP | ARG_INPUT_GROUP |
                              ARG_BY_VALUE;
// The _V sets judge the value alone, so an integer expression and a variable whose cell holds an
// integer are treated alike.
constexpr unsigned INT_V = ARG_INT | ARG_BY_VALUE;
constexpr unsigned STRING_V = ARG_STRING | ARG_BY_VALUE;
constexpr unsigned DESIGN_VAR = ARG_INPUT | ARG_OUTPUT | ARG_NODE | ARG_FF;
constexpr unsigned FORMAT_VALUES = ARG_INT | ARG_LOGIC | ARG_INPUT | ARG_STRING | ARG_GROUP |
                                   ARG_INPUT_GROUP | ARG_BY_VALUE;

// In pass 2 only calls with a $v(code) argument are checked again.
bool skip_checks(const ArgFrame& f) { return base::pass_no == 2 && !f.has_var_ref; }

// A temporary cell still counts as a variable when it carries a symbol; only a temporary without
// one is taken for the result of an expression.
bool names_variable(const ArgFrame& f, int i) {
    return !(f.arg_flags[i] & AF_TEMP) || f.args[i]->symbol != nullptr;
}

// A cell's type does not tell an output, node or flip-flop from other variables, so those classes
// come only from kind_class.
unsigned value_class(const Cell* c) {
    switch (c->type) {
    case cells::VT_LOGIC: return ARG_LOGIC;
    case cells::VT_SIGNAL: return ARG_INPUT;
    case cells::VT_INT: return ARG_INT;
    case cells::VT_INT_ARRAY: return ARG_INT_ARRAY;
    case cells::VT_STRING: return ARG_STRING;
    case cells::VT_GROUP: return ARG_GROUP;
    case cells::VT_SIGNAL_GROUP: return ARG_INPUT_GROUP;
    // Class 0 has no bit in common with any set, so check_arg refuses such a value.
    default: return 0;
    }
}

// K_ARRAY is added to a scalar kind to give the kind of its array. Arrays of bool and integer
// arrays have no case here because argument_class sends them to value_class first.
unsigned kind_class(int kind) {
    using namespace symbols;
    switch (kind) {
    case K_BOOL: return ARG_LOGIC;
    case K_INPUT: return ARG_INPUT;
    case K_OUTPUT: return ARG_OUTPUT;
    case K_INT: return ARG_INT;
    case K_NODE: return ARG_NODE;
    case K_FF: return ARG_FF;
    case K_STRING: return ARG_STRING;
    case K_ARRAY + K_INPUT: return ARG_INPUT_GROUP;
    case K_ARRAY + K_OUTPUT: return ARG_OUTPUT_GROUP;
    case K_ARRAY + K_NODE: return ARG_NODE_GROUP;
    case K_ARRAY + K_FF: return ARG_FF_GROUP;
    default: return 0;
    }
}

// The class of an argument: the declared kind of the variable it names, or
// the type of its value (groups of bool, integer arrays, expressions, and
// always with ARG_BY_VALUE).
unsigned argument_class(const ArgFrame& f, int i, bool by_value) {
    const Cell* a = f.args[i];
    // The two ways can differ for the same argument: a declared node whose cell is a VT_SIGNAL is
    // ARG_NODE by kind but ARG_INPUT by value.
    if (!by_value && a->symbol && names_variable(f, i)) {
        int k = a->symbol->kind;
        if (k != symbols::K_ARRAY + symbols::K_BOOL && k != symbols::K_INT_ARRAY) return kind_class(k);
    }
    return value_class(a);
}

// Returns 1 so that a check can hand the failure straight on to call_builtin.
int wrong_count(ArgFrame& f) {
    base::report(Msg::ParameterCount, Severity::AbandonStatement, &f.arg_pos[0]);
    return 1;
}

// What a built-in gives while checking (and, for built-ins whose work is
// not built yet, while executing).
enum Placeholder { PH_INT, PH_STRING, PH_COPY_ARG0, PH_SCRATCH, PH_GROUP };

// One row of the table. The check is called before either the run function or the placeholder, so
// both may rely on the argument count and types it has accepted.
struct Builtin {
    const char* name;
    int (*check)(ArgFrame&);
    Placeholder placeholder;
    Cell* (*run)(ArgFrame&);   // null: the placeholder value
    bool both_passes = false;  // run while checking too: it gives a computed
                               // value or checks a range there as well (printf
                               // walks its format, eval reads, strlen counts)
};

// Each case hands out a new cell or a copy, not the shared prototype or scratch cell itself, so
// the result can be changed or freed like that of a run function.
Cell* placeholder_value(Placeholder p, ArgFrame& f) {
    switch (p) {
    case PH_INT: return cells::cell_new(cells::VT_INT);
    case PH_STRING: return cells::cell_new(cells::VT_STRING);
    // This reads argument 0 without a test, so a table entry may use PH_COPY_ARG0 only if its
    // check insists on at least one argument.
    case PH_COPY_ARG0: return cells::cell_copy(f.args[0]);
    case PH_SCRATCH: return cells::cell_copy(cells::scratch_int);
    default: return cells::cell_copy(symbols::proto_for_kind(symbols::K_ARRAY + symbols::K_BOOL));
    }
}

// Checks of the individual built-ins.
int ck_eval(ArgFrame& f) { return check_args1(f, GROUP_OR_BOOL); }
// An empty argument list is accepted here. It has to be tested first, because check_args_from
// reports a wrong count when it finds no argument.
int ck_clockff(ArgFrame& f) { return f.nargs ? check_args_from(f, 0, ARG_FF | ARG_FF_GROUP) : 0; }
int ck_size(ArgFrame& f) {
    return check_args1(f, ARG_INT_ARRAY | ARG_GROUP | ARG_INPUT_GROUP | ARG_BY_VALUE);
}
int ck_valueof(ArgFrame& f) { return check_args1(f, VALUE_OF); }
// Since the declared kind decides, a node or flip-flop is still accepted even where its cell has
// the same type as an input's.
int ck_clr(ArgFrame& f) {
    return check_args_from(f, 0, ANY_VARIABLE & ~(ARG_INPUT | ARG_INPUT_GROUP));
}
// The first argument is the target: builtin_getpt replaces its on and off functions, so its cell
// must be a VT_LOGIC value, whatever kind it was declared as.
int ck_getpt(ArgFrame& f) { return check_args3(f, ARG_LOGIC | ARG_BY_VALUE, BOOL_OPERAND, INT_V); }
int ck_bool1(ArgFrame& f) { return check_args1(f, BOOL_OPERAND); }
int ck_bool_int(ArgFrame& f) { return check_args2(f, BOOL_OPERAND, ARG_INT); }
int ck_any_var(ArgFrame& f) { return check_args1(f, ANY_VARIABLE); }
// The count comes first and at least one element must follow it. Integers are allowed as elements
// because builtin_gr turns them into logic values.
int ck_gr(ArgFrame& f) {
    return check_arg(f, 0, ARG_INT) ||
           check_args_from(f, 1, ARG_LOGIC | ARG_INPUT | ARG_INT | ARG_GROUP | ARG_INPUT_GROUP | ARG_BY_VALUE);
}
int ck_bool2(ArgFrame& f) { return check_args2(f, BOOL_OPERAND, BOOL_OPERAND); }
int ck_int1(ArgFrame& f) { return check_args1(f, INT_V); }
int ck_compact(ArgFrame& f) { return check_args_from(f, 0, VALUE_OF); }
// The mode alone is a complete call; the list is looked at only when something follows it.
int ck_hazard(ArgFrame& f) {
    return check_arg(f, 0, INT_V) || (f.nargs > 1 && check_args_from(f, 1, GROUP_OR_BOOL));
}
int ck_minimize(ArgFrame& f) { return check_args_from(f, 0, MINIMIZABLE); }
int ck_lminimize(ArgFrame& f) { return check_arg(f, 0, INT_V) || check_args_from(f, 1, MINIMIZABLE); }
// The calls are joined by || so that the first failure ends the check with a single message. With
// two arguments, check_args_from(f, 2, ...) reports the count.
int ck_pminimize(ArgFrame& f) {
    return check_arg(f, 0, INT_V) || check_arg(f, 1, INT_V) || check_args_from(f, 2, MINIMIZABLE);
}
int ck_values(ArgFrame& f) { return check_args_from(f, 0, GROUP_OR_BOOL); }
int ck_minstat(ArgFrame& f) { return check_args1(f, ARG_LOGIC | ARG_INPUT | ARG_BY_VALUE); }
int ck_int3(ArgFrame& f) { return check_args3(f, INT_V, INT_V, INT_V); }
int ck_print(ArgFrame& f) {
    return check_args_from(f, 0, ARG_VARIABLE | ARG_LOGIC | ARG_INPUT | ARG_INT | ARG_STRING | ARG_GROUP |
                                     ARG_INPUT_GROUP | ARG_BY_VALUE);
}
int ck_printsim(ArgFrame& f) {
    return check_args_from(f, 0, ARG_VARIABLE | ARG_LOGIC | ARG_INPUT | ARG_INT | ARG_GROUP |
                                     ARG_INPUT_GROUP | ARG_BY_VALUE);
}
int ck_printvarname(ArgFrame& f) { return check_args2(f, INT_V, ANY_VARIABLE); }
int ck_pla(ArgFrame& f) {
    return check_args3(f, INT_V, ARG_GROUP | ARG_INPUT_GROUP | ARG_BY_VALUE, ARG_GROUP | ARG_BY_VALUE);
}
int ck_writestd(ArgFrame& f) {
    return check_arg(f, 0, INT_V) || check_arg(f, 1, INT_V) || check_args_from(f, 2, GROUP_OR_BOOL);
}
int ck_attrib(ArgFrame& f) { return check_args2(f, STRING_V, DESIGN_VAR); }
int ck_string_int(ArgFrame& f) { return check_args2(f, STRING_V, INT_V); }
int ck_general_str(ArgFrame& f) { return check_args3(f, STRING_V, INT_V, INT_V); }
int ck_general_num(ArgFrame& f) { return check_args3(f, STRING_V, INT_V, STRING_V); }
int ck_status(ArgFrame& f) { return check_args1(f, ARG_VARIABLE | ARG_LOGIC | ARG_INPUT | ARG_BY_VALUE); }
int ck_open(ArgFrame& f) { return check_args2(f, INT_V, STRING_V); }
int ck_string1(ArgFrame& f) { return check_args1(f, STRING_V); }
int ck_string2(ArgFrame& f) { return check_args2(f, STRING_V, STRING_V); }
int ck_list_status(ArgFrame& f) {
    return check_arg(f, 0, ARG_INT_ARRAY) ||
           check_args_from(f, 1, DESIGN_VAR | ARG_INPUT_GROUP | ARG_OUTPUT_GROUP | ARG_NODE_GROUP | ARG_FF_GROUP);
}
int ck_arrays2(ArgFrame& f) { return check_args2(f, ARG_INT_ARRAY, ARG_INT_ARRAY); }
// Two integer arrays are required and strings after them are optional; the test on nargs keeps a
// call with just the arrays from being reported as too short.
int ck_dependents(ArgFrame& f) {
    return check_arg(f, 0, ARG_INT_ARRAY) || check_arg(f, 1, ARG_INT_ARRAY) ||
           (f.nargs > 2 && check_args_from(f, 2, STRING_V));
}
int ck_literals_status(ArgFrame& f) { return check_arg(f, 0, ARG_INT_ARRAY) || check_args_from(f, 1, GROUP_OR_BOOL); }
int ck_by_attrib(ArgFrame& f) { return check_args3(f, ARG_INT_ARRAY, ARG_INT_ARRAY, STRING_V); }
// The destination and the format are required. Values for the format may be missing, as in a
// format with plain text only.
int ck_sprintf(ArgFrame& f) {
    return check_arg(f, 0, STRING_V) || check_arg(f, 1, STRING_V) ||
           (f.nargs > 2 && check_args_from(f, 2, FORMAT_VALUES));
}
int ck_printf(ArgFrame& f) {
    return check_arg(f, 0, INT_V) || check_arg(f, 1, STRING_V) ||
           (f.nargs > 2 && check_args_from(f, 2, FORMAT_VALUES));
}

// In the order of dispatch.  Entries without a run function give their
// checking value while executing too: their work comes with the parts of
// the system that own it.
const Builtin table[] = {
    {"eval", ck_eval, PH_INT, builtin_eval, true},
    {"clockff", ck_clockff, PH_INT, builtin_clockff},
    {"size", ck_size, PH_INT, builtin_size, true},
    {"valueof", ck_valueof, PH_COPY_ARG0, builtin_valueof, true},
    {"pass", ck_valueof, PH_COPY_ARG0, builtin_pass, true},
    {"clr", ck_clr, PH_INT, builtin_clr},
    {"getpt", ck_getpt, PH_INT, builtin_getpt},
    {"lit", ck_bool1, PH_INT, builtin_lit},
    {"lser", ck_bool_int, PH_INT, builtin_lser},
    {"lstat", ck_bool_int, PH_SCRATCH, builtin_lstat},
    {"length", ck_any_var, PH_INT, builtin_length},
    {"gr", ck_gr, PH_GROUP, builtin_gr, true},
    {"ptcomp", ck_bool2, PH_INT, builtin_ptcomp},
    {"one", ck_bool1, PH_COPY_ARG0, builtin_one, true},
    {"zero", ck_bool1, PH_COPY_ARG0, builtin_zero, true},
    {"exit", ck_int1, PH_SCRATCH, builtin_exit},
    {"compact", ck_compact, PH_INT, builtin_compact},
    {"isone", ck_bool1, PH_INT, builtin_isone},
    {"iszero", ck_bool1, PH_INT, builtin_iszero},
    {"isdc", ck_bool1, PH_INT, builtin_isdc},
    {"hazard_free", ck_hazard, PH_INT, builtin_hazard_free},
    {"minimize", ck_minimize, PH_INT, builtin_minimize},
    {"lminimize", ck_lminimize, PH_INT, builtin_lminimize, true},
    {"pminimize", ck_pminimize, PH_INT, builtin_pminimize, true},
    {"ptn", ck_values, PH_INT, builtin_ptn, true},
    {"litn", ck_values, PH_INT, builtin_litn, true},
    {"minstat", ck_minstat, PH_INT, builtin_minstat, true},
    {"fileinfo", ck_int3, PH_INT, builtin_fileinfo},
    {"ffj", check_jk_args, PH_COPY_ARG0, builtin_ffj},
    {"ffk", check_jk_args, PH_COPY_ARG0, builtin_ffk},
    {"print", ck_print, PH_INT, builtin_print},
    {"printsim", ck_printsim, PH_INT, builtin_printsim},
    {"printvarname", ck_printvarname, PH_INT, builtin_printvarname},
    {"readpla", ck_pla, PH_INT, builtin_readpla},
    {"writepla", ck_pla, PH_INT, builtin_writepla},
    {"writestd", ck_writestd, PH_INT, builtin_writestd},
    {"extmin", ck_minimize, PH_INT, builtin_extmin},
    {"get_attrib_num", ck_attrib, PH_INT, builtin_get_attrib_num},
    {"get_attrib_str", ck_attrib, PH_STRING, builtin_get_attrib_str},
    {"get_attrib_status", ck_attrib, PH_INT, builtin_get_attrib_status},
    {"general_attrib_info", ck_string_int, PH_INT, builtin_general_attrib_info},
    {"general_attrib_str", ck_general_str, PH_STRING, builtin_general_attrib_str},
    {"general_attrib_num", ck_general_num, PH_INT, builtin_general_attrib_num},
    {"get_status", ck_status, PH_INT, builtin_get_status},
    {"open_inpfile", ck_open, PH_INT, builtin_open_inpfile},
    {"open_outfile", ck_open, PH_INT, builtin_open_outfile},
    {"strlen", ck_string1, PH_INT, builtin_strlen, true},
    {"strcmp", ck_string2, PH_INT, builtin_strcmp, true},
    {"strcat", ck_string2, PH_INT, builtin_strcat},
    {"getvarname", ck_any_var, PH_STRING, builtin_getvarname},
    {"isused_input", ck_status, PH_INT, builtin_isused_input},
    {"get_list_status", ck_list_status, PH_INT, builtin_get_list_status},
    {"add_literals_status", ck_arrays2, PH_INT, builtin_add_literals_status},
    {"add_dependents_status", ck_dependents, PH_INT, builtin_add_dependents_status},
    {"get_literals_status", ck_literals_status, PH_INT, builtin_get_literals_status},
    {"add_status_by_attrib", ck_by_attrib, PH_INT, builtin_add_status_by_attrib},
    {"sprintf", ck_sprintf, PH_INT, builtin_sprintf, true},
    {"printf", ck_printf, PH_INT, builtin_printf, true},
    {"get_source_name", ck_int1, PH_STRING, builtin_get_source_name},
};

// Built-in names are lower case, except that printf is found in any case.
const Builtin* find_builtin(const char* name) {
    // A linear search in table order; the first match wins, so a name entered twice would reach
    // only its earlier row.
    for (const Builtin& b : table) {
        if (std::strcmp(b.name, "printf") == 0) {
            char lower[NAME_LEN + 1];
            std::size_t i = 0;
            // The loop stops at NAME_LEN, which leaves room for the terminating zero in the array
            // of NAME_LEN + 1. "PrintF" becomes "printf" and matches. The cast is needed because
            // tolower is undefined for negative char values.
            for (; name[i] && i < NAME_LEN; ++i)
                lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
            lower[i] = '\0';
            if (std::strcmp(lower, "printf") == 0) return &b;
        } else if (std::strcmp(b.name, name) == 0) {
            return &b;
        }
    }
    return nullptr;
}

}  // namespace

// Kept apart from base::op_pos because a built-in may move that on to one of its arguments while
// it runs, as builtin_gr does.
source::SrcPos call_pos;

// Reads the integer without looking at the cell's type, so it may be used only on an argument that
// the built-in's check has accepted as an integer.
std::int32_t int_arg(const ArgFrame& frame, int index) { return *frame.args[index]->ip; }

// The order of the tests matters: the index is compared with nargs before any slot is read, and an
// expression in place of a variable is refused even when AF_CHECK is not set for it.
int check_arg(ArgFrame& f, int i, unsigned classes) {
    if (skip_checks(f)) return 0;
    if (i >= f.nargs) return wrong_count(f);
    if ((classes & ARG_VARIABLE) && !names_variable(f, i)) {
        base::report(Msg::NotAVariable, Severity::AbandonStatement, &f.arg_pos[i]);
        return 1;
    }
    // Without the flag the type is accepted unseen.
    if (!(f.arg_flags[i] & AF_CHECK)) return 0;
    // argument_class yields only type classes, so the ARG_VARIABLE and ARG_BY_VALUE bits in the
    // set cannot produce a match by themselves.
    if (argument_class(f, i, (classes & ARG_BY_VALUE) != 0) & classes) return 0;
    base::report(Msg::IllegalArgumentType, Severity::AbandonStatement, &f.arg_pos[i]);
    return 1;
}

// The count must be exact, which check_arg alone would not ensure: it notices a missing argument
// but not a surplus one.
int check_args1(ArgFrame& f, unsigned c1) {
    if (skip_checks(f)) return 0;
    if (f.nargs != 1) return wrong_count(f);
    return check_arg(f, 0, c1);
}

int check_args2(ArgFrame& f, unsigned c1, unsigned c2) {
    if (skip_checks(f)) return 0;
    if (f.nargs != 2) return wrong_count(f);
    // Arguments are checked from left to right, and the second is not looked at once the first has
    // failed.
    return check_arg(f, 0, c1) || check_arg(f, 1, c2);
}

int check_args3(ArgFrame& f, unsigned c1, unsigned c2, unsigned c3) {
    if (skip_checks(f)) return 0;
    if (f.nargs != 3) return wrong_count(f);
    return check_arg(f, 0, c1) || check_arg(f, 1, c2) || check_arg(f, 2, c3);
}

// Checks the open end of an argument list against one set. Arguments before `first` are left to
// the caller, and at least one must stand at `first` or later: with first = 2, a call with two
// arguments is a wrong count.
int check_args_from(ArgFrame& f, int first, unsigned classes) {
    if (skip_checks(f)) return 0;
    if (f.nargs <= first) return wrong_count(f);
    for (int i = first; i < f.nargs; ++i)
        if (check_arg(f, i, classes)) return 1;
    return 0;
}

// Two forms are accepted: a flip-flop alone, whose next state is taken from its own cell, or a
// present value together with a next-state value.
int check_jk_args(ArgFrame& f) {
    if (skip_checks(f)) return 0;
    if (f.nargs == 1) return check_arg(f, 0, ARG_FF | ARG_FF_GROUP);
    if (f.nargs != 2) return wrong_count(f);
    // An integer is allowed only as the second argument, since jk_scalar converts that one and not
    // the first.
    if (check_arg(f, 0, ARG_LOGIC | ARG_INPUT | ARG_GROUP | ARG_INPUT_GROUP | ARG_BY_VALUE) ||
        check_arg(f, 1, ARG_LOGIC | ARG_INPUT | ARG_INT | ARG_GROUP | ARG_INPUT_GROUP | ARG_BY_VALUE))
        return 1;
    // jk walks both arguments element by element when the first is a group, so a group cannot be
    // paired with a scalar. Differing element counts are not an error here; jk fills up with
    // false.
    if (cells::is_group(f.args[0]) != cells::is_group(f.args[1])) {
        base::report(Msg::ArgumentTypesDiffer, Severity::AbandonStatement, &f.arg_pos[0]);
        return 1;
    }
    return 0;
}

Cell* call_builtin(ArgFrame& frame) {
    const Builtin* b = find_builtin(frame.name);
    if (!b) {
        // call_pos still belongs to an earlier call at this point, so the message uses op_pos
        // directly.
        base::report(Msg::UndefinedFunction, Severity::AbandonStatement, &base::op_pos);
        return nullptr;
    }
    // Set before the check and the run, so that a message about the whole call has its place in
    // either.
    call_pos = base::op_pos;
    if (b->check(frame)) return nullptr;
    // While checking, a built-in without both_passes must not act: strcat gives a new integer cell
    // and leaves its string alone, whereas strlen runs in both passes.
    if ((base::pass_no != 2 && !b->both_passes) || !b->run) return placeholder_value(b->placeholder, frame);
    return b->run(frame);
}

}  // namespace builtins
