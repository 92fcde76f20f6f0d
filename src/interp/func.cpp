// User functions: declaration, the check of every body, the call parser that
// every call goes through (built-ins too, with $v(code) arguments decoded by
// their status code), binding and execution of calls.
#include "interp/func.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "builtins/builtin.h"
#include "base/diag.h"
#include "base/guards.h"
#include "base/run.h"
#include "interp/cond.h"
#include "interp/expr.h"
#include "interp/stmt.h"
#include "source/tokenizer.h"
#include "interp/decl.h"
#include "symbols/status.h"
#include "symbols/symtab.h"

namespace interp {

using namespace cells;

using base::Msg;
using base::Severity;
using base::op_pos;
using base::stmt_pos;

using builtins::AF_CHECK;
using builtins::AF_TEMP;
using builtins::ArgFrame;
using source::cur_char;
using source::cur_pos;
using source::token_pending;
using symbols::Symbol;

namespace {

// A declaration refuses a 33rd parameter name, so the fixed array in CheckedParams has room for
// the whole parameter list.
constexpr int MAX_PARAMS = 32;

// Null leaves function scope. A non-null scope_params is also how function_declaration recognises
// that it stands inside another function.
void enter_scope(FuncRecord* f) {
    symbols::scope_params = f ? &f->params : nullptr;
    symbols::scope_locals = f ? &f->locals : nullptr;
}

// The exits of function_declaration after enter_scope go through here; with the scopes left set,
// the next declaration would be reported as nested.
void leave_declaration() {
    ctx.cur_function = nullptr;
    symbols::param_phase = false;
    enter_scope(nullptr);
}

// Statements of a body up to (not over) its closing `}`.
void run_body() {
    source::next_token();
    // A `}` ends the body only when no token is pending: in `x}` the reader already stands on `}`
    // while `x` is still waiting to be executed.
    while (!(cur_char == '}' && !token_pending())) {
        stmt_execute();
        source::next_token();
    }
}

void give_symbol(Cell* c, Symbol* s) {
    // A cell that already belongs to a variable keeps that variable's symbol, and so do the
    // elements of a group; only unnamed values take the new one.
    if (c->symbol) return;
    c->symbol = s;
    if (is_group(c))
        for (ListNode* n = c->elems; n && n->cell; n = n->next)
            if (!n->cell->symbol) n->cell->symbol = s;
}

// Replaces argument i by a value of its own that the caller frees.
void replace_argument(ArgFrame& frame, int i, Cell* value) {
    // The new value must be computed before this call, because the old temporary may be freed
    // here. AF_TEMP then hands the new cell to the cleanup loop at the end of call_parse.
    if (frame.arg_flags[i] & AF_TEMP) cell_free(frame.args[i]);
    frame.args[i] = value;
    frame.arg_flags[i] |= AF_TEMP;
}

}  // namespace

// function_decl: type name "(" [ name { "," name } ] ")" { declaration } "{" { stmt } "}"
void function_declaration(int result_kind) {
    source::SrcPos name_pos = source::tok_pos;
    if (!source::token_is_identifier()) {
        base::report(Msg::IllegalSymbol, Severity::AbandonStatement, &name_pos);
        return;
    }
    if (symbols::scope_params) {
        base::report(Msg::NestedFunctionDeclaration, Severity::AbandonStatement, &name_pos);
        return;
    }
    char name[source::TOKEN_BUF];
    std::strcpy(name, source::token_raw);
    source::take_token();
    if (!source::expect('(')) {
        return;
    }
    source::skip_char();
    symbols::decl_pos = name_pos;
    Symbol* e = symbols::declare_symbol(name, symbols::K_FUNCTION, true);
    if (!e) return;
    FuncRecord* f = e->value->func;
    f->result_kind = result_kind;
    f->executing = 0;
    // A null body_seg marks a function without a usable body. It stays null when the declaration
    // is abandoned or the body is empty; check_function_bodies then passes the function over and
    // call_parse does not run it.
    f->body_seg = nullptr;
    ctx.cur_function = f;
    enter_scope(f);
    std::vector<source::SrcPos> param_pos;
    if (cur_char == ')') {
        source::skip_char();
    } else {
        for (;;) {
            source::next_token();
            source::SrcPos pos = source::tok_pos;
            if (!source::token_is_identifier()) {
                base::report(Msg::IllegalSymbol, Severity::AbandonStatement, &pos);
                return leave_declaration();
            }
            if (param_pos.size() == MAX_PARAMS) {
                base::report(Msg::TooManyParameters, Severity::AbandonStatement, &pos);
                return leave_declaration();
            }
            // A duplicate is reported but not added, and its position is not stored either, so
            // param_pos[i] remains the position of the i-th symbol in f->params. New parameters
            // start with kind 0, meaning not yet declared.
            if (symbols::find_symbol(f->params, source::token_raw)) {
                base::report(Msg::DuplicateParameter, Severity::ContinueChecking, &pos);
            } else {
                symbols::append_symbol(f->params, source::token_raw, 0);
                param_pos.push_back(pos);
            }
            source::take_token();
            if (cur_char == ',') {
                source::skip_char();
                continue;
            }
            if (!source::expect(')')) return leave_declaration();
            source::skip_char();
            break;
        }
    }
    // Declarations between `)` and `{` give the parameters their kinds; those read after `{`, with
    // the phase off again, declare locals.
    symbols::param_phase = true;
    while (interp::declaration_statement() == 0) {
    }
    symbols::param_phase = false;
    if (!source::expect('{', token_pending() ? &source::tok_pos : &cur_pos)) return leave_declaration();
    source::skip_char();
    std::size_t i = 0;
    for (Symbol* p = f->params.head; p; p = p->next, ++i)
        if (p->kind == 0) {
            base::report(Msg::ParameterNotDeclared, Severity::ContinueChecking, &param_pos[i]);
            // The parameter becomes an integer after the message, so that checking can go on with
            // a valid kind.
            p->kind = symbols::K_INT;
        }
    while (interp::declaration_statement() == 0) {
    }
    source::next_token();
    if (cur_char == '}' && !token_pending()) {
        base::report(Msg::EmptyFunctionBody, Severity::ContinueChecking, &cur_pos);
        source::skip_char();
        return leave_declaration();
    }
    // The body is recorded from its first statement, after the local declarations, so a call does
    // not read those again.
    f->body_seg = source::tok_mark.seg;
    f->body_off = source::tok_mark.off;
    // Statements are only skipped here. They are checked by check_function_bodies once the globals
    // are known, which lets a body call a function declared further down.
    while (!(cur_char == '}' && !token_pending())) {
        source::skip_one_statement();
        source::next_token();
    }
    source::skip_char();
    leave_declaration();
}

namespace {

// While the bodies are checked a call binds its arguments only to check
// them: the parameters go back to what they stood for when the call is
// done, since the body in hand may be the called function's own (a call the
// syntax check cannot refuse) and its arguments are freed after the call.
struct CheckedParams {
    FuncRecord* f;
    Cell* values[MAX_PARAMS];
    int count = 0;

    explicit CheckedParams(FuncRecord* func) : f(func) {
        // Values are saved in list order, and the destructor puts them back in the same order.
        // Being a destructor, it also covers the early returns of call_user after a wrong count or
        // kind.
        for (Symbol* q = f->params.head; q && count < MAX_PARAMS; q = q->next) values[count++] = q->value;
    }
    ~CheckedParams() {
        // In pass 2 nothing is put back: a call that reaches the body has bound all the parameters
        // anew.
        if (base::pass_no == 2) return;
        int j = 0;
        for (Symbol* q = f->params.head; q && j < count; q = q->next) q->value = values[j++];
    }
    CheckedParams(const CheckedParams&) = delete;
    CheckedParams& operator=(const CheckedParams&) = delete;
};

}  // namespace

// Each body is run through the ordinary statement code with prototype cells as parameter values,
// so kinds are checked without real arguments. The reader's position is not restored: after a body
// has been checked, the reader stands at its end, and the caller must seek if it wants to read
// elsewhere.
void check_function_bodies() {
    for (Symbol* e = symbols::globals.head; e; e = e->next) {
        if (e->kind != symbols::K_FUNCTION || !e->value->func->body_seg) continue;
        FuncRecord* f = e->value->func;
        // A fresh context for each function keeps loop or state settings of one body from reaching
        // the next.
        ctx = Context{};
        ctx.cur_function = f;
        for (Symbol* p = f->params.head; p; p = p->next) p->value = symbols::proto_for_kind(p->kind);
        enter_scope(f);
        source::seek_source({f->body_seg, f->body_off});
        run_body();
    }
    ctx = Context{};
    enter_scope(nullptr);
}

Cell* call_user(FuncRecord* f, ArgFrame& frame) {
    CheckedParams checked(f);
    Symbol* p = f->params.head;
    int i = 0;
    for (; i < frame.nargs; ++i, p = p->next) {
        // Messages raised while converting this argument point at it. After the loop op_pos still
        // names the last argument, which is where a call with too few arguments is reported.
        op_pos = frame.arg_pos[i];
        if (!p) {
            base::report(Msg::ParameterCount, Severity::AbandonStatement, &op_pos);
            return nullptr;
        }
        Cell* arg = frame.args[i];
        // Group kinds are K_ARRAY plus the kind of the element, so the tests below compare single
        // kinds and sums.
        int pk = p->kind, ak = symbols::declared_kind(arg);
        bool signal = ak == symbols::K_INPUT || ak == symbols::K_NODE || ak == symbols::K_FF ||
                      ak == symbols::K_OUTPUT;
        bool signal_group = ak == symbols::K_ARRAY + symbols::K_INPUT ||
                            ak == symbols::K_ARRAY + symbols::K_NODE ||
                            ak == symbols::K_ARRAY + symbols::K_FF ||
                            ak == symbols::K_ARRAY + symbols::K_OUTPUT;
        if ((pk == symbols::K_BOOL && signal) || (pk == symbols::K_ARRAY + symbols::K_BOOL && signal_group)) {
            // A signal given for a Boolean parameter is passed by value: the parameter gets a cell
            // holding what was read, not the signal itself.
            replace_argument(frame, i, cell_read(arg));
        } else if (pk == symbols::K_BOOL && ak == symbols::K_INT) {
            replace_argument(frame, i, cell_read(int_to_logic(arg)));
        } else if (pk != ak) {
            // Apart from the conversions above the kinds must be equal; an integer group, for
            // example, is not accepted for a single integer.
            base::report(Msg::IllegalArgumentType, Severity::AbandonStatement, &op_pos);
            return nullptr;
        }
        give_symbol(frame.args[i], p);
        // The cell is bound, not copied. When the argument is a plain variable of the same kind,
        // the parameter shares the caller's cell, and an assignment to the parameter in the body
        // changes that variable.
        p->value = frame.args[i];
    }
    if (p) {
        // With no arguments at all, arg_pos[0] still holds the position of the `(` that call_parse
        // stored there.
        base::report(Msg::ParameterCount, Severity::AbandonStatement, frame.nargs ? &op_pos : &frame.arg_pos[0]);
        return nullptr;
    }
    if (base::pass_no != 2) {
        // Outside pass 2 the body is not entered from a call; a copy of the prototype gives the
        // surrounding expression a value of the right kind, which it may free.
        return cell_copy(symbols::proto_for_kind(f->result_kind));
    }

    // The caller's context, scopes and statement are its own again after
    // the call.
    base::Restore saved_ctx(ctx);
    base::Restore saved_params(symbols::scope_params);
    base::Restore saved_locals(symbols::scope_locals);
    base::Restore caller_stmt(stmt_pos);
    // The call's `)` has already been skipped, so this mark is the character after the call, where
    // the caller's expression continues.
    source::Mark back = source::cur_mark;
    ctx.cur_function = f;
    ctx.next_state = nullptr;
    ctx.loop_level = -1;
    // Taken before the push, so this is the depth of the caller's conditions, and the body's own
    // conditions lie above it.
    ctx.func_base = cond_depth;
    cond_push(true_cell);
    enter_scope(f);
    source::seek_source({f->body_seg, f->body_off});
    // Set only after the arguments have been evaluated: `f(f(1))` is allowed because the inner
    // call has finished, while a call of f from its own body is refused. A function has just one
    // set of parameters, locals and one result cell, which a second activation would overwrite.
    f->executing = 1;
    f->result = cell_new(f->result_kind == symbols::K_ARRAY + symbols::K_BOOL
                             ? VT_VARGROUP
                             : symbols::cell_type_for(f->result_kind));
    run_body();
    // Locals do not carry values from one call to the next, but cells of signals, signal groups
    // and group aliases are left as they are.
    for (Symbol* l = f->locals.head; l; l = l->next) {
        Cell* c = l->value;
        if (c && c->type != VT_SIGNAL && c->type != VT_SIGNAL_GROUP && !interp::is_group_alias(l))
            cell_reset(c);
    }
    cond_pop();
    source::seek_source(back);
    f->executing = 0;
    Cell* r = f->result;
    // Ownership of the result passes to the caller, so the record must not keep the pointer.
    f->result = nullptr;
    return r;
}

// call: name "(" [ arg { "," arg } ] ")"
// arg:  expr | ref | "$v" "(" expr ")"
Cell* call_parse() {
    // Reads the arguments into a frame, then looks up the name and passes the frame to a built-in
    // or to call_user. The current token must be the name, with the reader on `(`. Whatever the
    // outcome, the temporaries in the frame are freed at the end.
    ArgFrame frame{};
    std::size_t name_len = std::min<std::size_t>(std::strlen(source::token_raw), builtins::NAME_LEN);
    std::memcpy(frame.name, source::token_raw, name_len);
    frame.name[name_len] = '\0';
    source::SrcPos name_pos = source::tok_pos;
    source::take_token();
    unsigned char b = base::pass_no == 1 ? AF_CHECK : 0;
    frame.arg_pos[0] = cur_pos;
    source::skip_char();
    source::SrcPos var_ref_pos{};
    Cell* result = nullptr;
    bool failed = false;
    if (cur_char == ')' && !token_pending()) {
        source::skip_char();
    } else {
        // Starting with a comma lets the first argument go through the same loop test as the later
        // ones.
        char sep = ',';
        while (frame.nargs < builtins::MAX_ARGS && sep == ',') {
            int i = frame.nargs;
            source::next_token();
            frame.arg_pos[i] = source::tok_pos;
            Cell* arg = nullptr;
            unsigned char flags = 0;
            if (!token_pending() && cur_char == '$' && source::next_ch == 'v') {
                source::next_char();
                source::skip_char();
                std::int32_t code = 0;
                // A step that fails here leaves arg null, which ends the call below. Note that
                // eval_int returns zero on success, whereas expect returns true.
                if (!source::expect('(')) {
                } else {
                    source::skip_char();
                    if (!eval_int(false, &code)) {
                        if (!source::expect(')')) {
                        } else {
                            source::skip_char();
                            if (base::pass_no == 2) {
                                // A code that names no variable is reported
                                // at the argument that gives it.
                                op_pos = frame.arg_pos[i];
                                arg = symbols::var_by_status(code);
                                flags = AF_CHECK;
                            } else {
                                // The code is not looked up outside pass 2; an input prototype
                                // stands for whatever variable it would name.
                                arg = symbols::proto_for_kind(symbols::K_INPUT);
                            }
                            // The first `$v` position is kept for the message given if the name
                            // proves to be a user function, which does not accept such arguments.
                            if (!frame.has_var_ref) var_ref_pos = frame.arg_pos[i];
                            frame.has_var_ref = 1;
                        }
                    }
                }
            } else if (!token_pending() || cur_char == '(' ||
                       !symbols::lookup_symbol(source::token_raw)) {
                // Reached without a pending token, for a nested call, or for a name that is not in
                // the symbol table; the value is a new cell that the frame owns.
                arg = expr_eval(nullptr);
                flags = b | AF_TEMP;
            } else {
                int index = 0;
                Cell* cell = ref_parse(&index, 0);
                if (cell) {
                    // A reference that makes up the whole argument is passed as a cell, so the
                    // callee can reach the variable itself. Index 1 on anything but an integer
                    // array is the exception and goes through ref_value as an expression does.
                    bool d_input = cell->type != VT_INT_ARRAY && index == 1;
                    if ((cur_char == ',' || cur_char == ')') && !d_input) {
                        if (cell->type == VT_INT_ARRAY && index >= 0) {
                            arg = cell_new(VT_INT);
                            // The temporary cell points into the array's storage: for `a[3]` the
                            // callee works on element 3 itself, and freeing the temporary later
                            // concerns the cell made here, not the array.
                            arg->ip = &cell->ints[index];
                            arg->symbol = cell->symbol;
                            flags = b | AF_TEMP;
                        } else {
                            arg = cell;
                            flags = b;
                        }
                    } else {
                        // The argument goes on after the reference, as in `a + 1`, so the value of
                        // `a` becomes the first operand of the expression.
                        Cell* first = ref_value(cell, index, frame.arg_pos[i]);
                        arg = first ? expr_eval(first) : nullptr;
                        flags = b | AF_TEMP;
                    }
                }
            }
            if (!arg) {
                // nargs has not been raised for this argument, so the cleanup covers just the
                // earlier ones.
                failed = true;
                break;
            }
            frame.args[i] = arg;
            frame.arg_flags[i] = flags;
            ++frame.nargs;
            // Any other character is left unread, so that the message below points at it.
            sep = cur_char;
            if (sep == ',' || sep == ')') source::skip_char();
        }
        // A comma here means the loop stopped because the frame was full with more arguments to
        // come.
        if (!failed && sep != ')') {
            base::report(sep == ',' ? Msg::TooManyParameters : Msg::CommaOrParenExpected, Severity::AbandonStatement, &cur_pos);
            failed = true;
        }
    }
    if (!failed) {
        // User symbols are looked up first, so a declared function hides a built-in of the same
        // name, and a variable of that name makes the call an error.
        Cell* fc = symbols::lookup_symbol(frame.name);
        if (!fc) {
            op_pos = name_pos;
            result = builtins::call_builtin(frame);
        } else if (fc->type == VT_FUNCTION) {
            // A function without a body gives no message here, since its declaration has already
            // been reported; the rest of the statement is skipped and the result stays null.
            FuncRecord* f = fc->func;
            if (f->executing)
                base::report(Msg::RecursiveCall, Severity::AbandonStatement, &name_pos);
            else if (!f->body_seg)
                source::skip_statement();
            else if (frame.has_var_ref)
                base::report(Msg::IllegalMacroUse, Severity::AbandonStatement, &var_ref_pos);
            else
                result = call_user(f, frame);
        } else {
            base::report(Msg::NotAFunction, Severity::AbandonStatement, &name_pos);
        }
    }
    // This must follow the call, because parameters refer to these cells while the body runs. It
    // also frees the values that call_user put in place of arguments.
    for (int i = 0; i < frame.nargs; ++i)
        if (frame.arg_flags[i] & AF_TEMP) cell_free(frame.args[i]);
    return result;
}

}  // namespace interp
