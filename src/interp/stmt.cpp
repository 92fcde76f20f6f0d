// The statement interpreter: the dispatcher, blocks, if, .if, .switch with
// its state-machine statements, loops, break/continue/return, values and the
// execution trace.  Pass 1 checks every branch once; pass 2 executes.
#include "interp/stmt.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "base/diag.h"
#include "base/files.h"
#include "base/guards.h"
#include "base/run.h"
#include "builtins/lint.h"
#include "interp/assign.h"
#include "interp/cond.h"
#include "interp/expr.h"
#include "interp/func.h"
#include "interp/ops.h"
#include "interp/plan.h"
#include "cells/network.h"
#include "sim/kernel.h"
#include "sim/steps.h"
#include "sim/vcd.h"
#include "source/tokenizer.h"
#include "symbols/symtab.h"

namespace interp {

using source::expect;

using namespace cells;

using base::Msg;
using base::Severity;
using base::op_pos;
using base::stmt_pos;

using source::cur_char;
using source::cur_pos;
using source::token_is;
using source::token_pending;

Context ctx;

namespace {

constexpr int TRACE_NAME_MAX = 80;

// Statements nest through recursion (blocks, branches, loop bodies, .switch
// labels).
int stmt_nesting = 0;
char last_traced[TRACE_NAME_MAX + 1];

bool pass2() { return base::pass_no == 2; }


// The mark from which the text after a skipped statement is read again.
source::Mark resume_mark() { return token_pending() ? source::tok_mark : source::cur_mark; }

void trace_line() {
    const source::Segment* seg = stmt_pos.seg;
    if (!seg) return;
    if (std::strncmp(last_traced, seg->file, TRACE_NAME_MAX) != 0) {
        std::snprintf(last_traced, sizeof last_traced, "%s", seg->file);
        base::out_format(base::trace_stream, "** tracing file   %s : **\n", seg->file);
    }
    base::out_format(base::trace_stream, " ** trace ** line: %d,   col: %d\n", seg->line, stmt_pos.col);
}

// Counts a statement executed at stmt_pos, lets the user interrupt, traces.
inline void statement_started() {
    ++base::stmt_executed;
    base::check_interrupt("executing");
    if (base::trace_on) trace_line();
}

// Takes the else word of an if (".else" of a .if) when it follows.
bool take_else(const char* word) {
    source::next_token();
    if (!token_is(word)) return false;
    source::take_token();
    return true;
}

// The branches of an if whose Boolean condition has just opened its level:
// the else branch runs under the else condition; the level then closes.
template <typename Branches>
void level_branches(Branches& b) {
    b.run_then();
    if (b.take_else()) {
        cond_else();
        b.run_else();
    }
    cond_pop();
}

// What an if does once its condition's value c is known (c is taken): an
// integer chooses a branch, a Boolean opens a condition level.  The branches
// are read from the text (ReadBranches) or run from a loop body's plan.
template <typename Branches>
void if_branches(Cell* c, bool dotted, const source::SrcPos& cond_pos, Branches& b) {
    if (c->type == VT_INT && !dotted) {
        std::int32_t n = *c->ip;
        cell_free(c);
        if (!pass2()) {
            b.run_then();
            if (b.take_else()) b.run_else();
        } else if (n != 0) {
            b.run_then();
            if (b.take_else()) b.skip_else();
        } else {
            b.skip_then();
            if (b.take_else()) b.run_else();
        }
        return;
    }
    if (c->type == VT_LOGIC) {
        cond_push(c);
        cell_free(c);
        level_branches(b);
        return;
    }
    cell_free(c);
    base::report(Msg::IllegalType, Severity::ContinueChecking, &cond_pos);
    b.run_then();
    if (b.take_else()) b.run_else();
}

// The branches as they stand in the text.
struct ReadBranches {
    const char* else_word;
    void run_then() { stmt_execute(); }
    void run_else() { stmt_execute(); }
    void skip_then() { source::skip_one_statement(); }
    void skip_else() { source::skip_one_statement(); }
    bool take_else() { return interp::take_else(else_word); }
};

// if_stmt:    "if" "(" expr ")" stmt [ "else" stmt ]
// dot_if_stmt: ".if" "(" expr ")" stmt [ ".else" stmt ]
// An integer condition chooses a branch; a Boolean one opens a condition level.
void if_statement(bool dotted) {
    const char* else_word = dotted ? ".else" : "else";
    source::take_token();
    Cell* c = nullptr;
    source::SrcPos cond_pos = cur_pos;
    if (expect('(')) {
        source::skip_char();
        source::next_token();
        cond_pos = source::tok_pos;
        c = expr_eval(nullptr);
        if (c && !expect(')')) {
            cell_free(c);
            c = nullptr;
        }
    }
    if (!c) {
        take_else(else_word);
        return;
    }
    source::skip_char();
    ReadBranches b{else_word};
    if_branches(c, dotted, cond_pos, b);
}

// switch_stmt: ".switch" "(" group [ "," group ] ")" "{" { label | stmt } "}"
// label:       ( "case" | "@" ) expr { "," expr } ":"
void switch_statement() {
    source::take_token();
    if (!expect('(')) return;
    source::skip_char();
    source::next_token();
    source::SrcPos state_pos = source::tok_pos;
    int index = 0;
    Cell* state = ref_parse(&index, 0);
    if (!state) return;
    int kind = state->symbol ? state->symbol->kind : 0;
    // A single element of a group carries its group's entry: only whole
    // groups can hold a state.
    if (!(kind & symbols::K_ARRAY) || !is_group(state)) {
        base::report(Msg::GroupExpected, Severity::AbandonStatement, &state_pos);
        return;
    }
    if (index == 1) {
        base::report(Msg::IllegalType, Severity::AbandonStatement, &state_pos);
        return;
    }
    Cell* next = kind == symbols::K_ARRAY + symbols::K_FF ? state->part : nullptr;
    if (cur_char == '-' && source::next_ch == '>') {
        if (kind != symbols::K_ARRAY + symbols::K_INPUT && kind != symbols::K_ARRAY + symbols::K_BOOL) {
            base::report(Msg::IllegalType, Severity::AbandonStatement, &state_pos);
            return;
        }
        source::next_char();
        source::skip_char();
        source::next_token();
        source::SrcPos next_pos = source::tok_pos;
        next = ref_parse(&index, 0);
        if (!next) return;
        int nkind = next->symbol ? next->symbol->kind : 0;
        if (nkind != symbols::K_ARRAY + symbols::K_BOOL || !is_group(next)) {
            base::report(Msg::IllegalType, Severity::AbandonStatement, &next_pos);
            return;
        }
        bool varlen = (state->dflags & DF_VARLEN) || (next->dflags & DF_VARLEN);
        if (state->count != next->count && (pass2() || !varlen)) {
            base::report(Msg::GroupSizesDiffer, Severity::AbandonStatement, &next_pos);
            return;
        }
    }
    if (!expect(')')) return;
    source::skip_char();
    if (!expect('{')) return;
    source::skip_char();
    base::Restore saved_ctx(ctx);
    ctx.switch_state = state;
    ctx.next_state = next;
    ctx.case_value = 0;
    cond_push(true_cell);
    bool labelled = false;
    for (;;) {
        source::next_token();
        if (cur_char == '}' && !token_pending()) break;
        bool word_label = token_is("case");
        if (word_label || (!token_pending() && cur_char == '@')) {
            if (word_label)
                source::take_token();
            else
                source::skip_char();
            Cell* label = cell_new(VT_LOGIC);
            bool ok = true;
            for (;;) {
                source::skip_blanks();
                const source::SrcPos value_pos = cur_pos;
                if (eval_int(false, &ctx.case_value)) {
                    ok = false;
                    break;
                }
                if (pass2()) builtins::lint_case_value(state, ctx.case_value, &value_pos);
                Cell* t = state_test(state, ctx.case_value);
                Cell* u = op_apply(label, t, OP_OR);
                cell_free(t);
                cell_free(label);
                label = u;
                if (cur_char != ',') break;
                source::skip_char();
            }
            if (ok && !expect(':')) ok = false;
            if (!ok) {
                cell_free(label);
                continue;
            }
            source::skip_char();
            cond_pop();
            cond_push(label);
            cell_free(label);
            labelled = true;
            continue;
        }
        if (!labelled) base::report(Msg::LabelExpected, Severity::ContinueChecking, token_pending() ? &source::tok_pos : &cur_pos);
        stmt_execute();
    }
    source::skip_char();
    cond_pop();
}

// next_state_stmt: ( "stay" | "xstay" ) ";" | ( "jump" | "xjump" ) expr ";"
// Assigns a state number to the next-state group.
void next_state_statement(bool jump, int mode) {
    // The jump expression may call a function whose statements move
    // stmt_pos; the assignment reports at this statement's keyword.
    const source::SrcPos keyword_pos = stmt_pos;
    source::take_token();
    if (!ctx.next_state) {
        base::report(Msg::IllegalUseOfStatement, Severity::AbandonStatement, &keyword_pos);
        return;
    }
    std::int32_t n = ctx.case_value;
    if (jump) {
        source::next_token();
        source::SrcPos expr_pos = source::tok_pos;
        Cell* v = expr_eval(nullptr);
        if (!v) return;
        if (v->type != VT_INT) {
            cell_free(v);
            base::report(Msg::IntegerExpected, Severity::AbandonStatement, &expr_pos);
            return;
        }
        n = *v->ip;
        cell_free(v);
    }
    if (!expect(';')) return;
    op_pos = keyword_pos;
    Cell* g = bits_group(n, 32);
    int r = assign(ctx.next_state, g, mode, -1);
    cell_free(g);
    if (r == 0) source::skip_char();
}

// A loop body made of assignments that have plans, blocks of them and ifs
// (.ifs) whose conditions have plans, kept as a tree of its statements.
// Running the tree does what reading the body does; an assignment whose plan
// no longer holds is read instead.
struct PlanNode {
    enum Kind : std::uint8_t { ASSIGN, BLOCK, IF } kind = ASSIGN;
    bool dotted = false;                 // a .if
    source::SrcPos pos;                  // where the statement starts
    source::Mark mark;                   // an assignment: the same as a mark ...
    const StatementPlan* plan = nullptr; // ... and its plan
    source::ReaderState cond_at{};       // an if: the reader after its '(' ...
    source::SrcPos cond_pos;             // ... where its condition starts ...
    const Plan* cond_plan = nullptr;     // ... and the condition's plan
    std::vector<PlanNode> children;      // a block's statements; an if's branches
};

// Bodies deeper than this are read.
constexpr int MAX_PLAN_NESTING = 64;

// Walks the statement at the reader (its first token read or not) into n:
// false when it is not made of statements that plans cover.
bool make_plan_node(PlanNode& n, int depth) {
    if (depth > MAX_PLAN_NESTING || source::store_ended()) return false;
    source::next_token();
    if (!token_pending() && cur_char == '{') {
        n.kind = PlanNode::BLOCK;
        n.pos = cur_pos;
        source::skip_char();
        source::next_token();
        while (token_pending() || cur_char != '}') {
            n.children.emplace_back();
            if (!make_plan_node(n.children.back(), depth + 1)) return false;
            source::next_token();
        }
        source::skip_char();
        return true;
    }
    if (!token_pending()) return false;
    if (token_is("if") || token_is(".if")) {
        n.kind = PlanNode::IF;
        n.dotted = token_is(".if");
        n.pos = source::tok_pos;
        source::take_token();
        if (cur_char != '(') return false;
        source::skip_char();
        n.cond_at = source::save_reader();
        n.cond_pos = cur_pos;
        n.cond_plan = plan_at(n.cond_at.cur_mark);
        if (!plan_skip_expression() || token_pending() || cur_char != ')') return false;
        source::skip_char();
        n.children.emplace_back();
        if (!make_plan_node(n.children.back(), depth + 1)) return false;
        source::next_token();
        if (!token_is(n.dotted ? ".else" : "else")) return true;
        source::take_token();
        n.children.emplace_back();
        return make_plan_node(n.children.back(), depth + 1);
    }
    n.kind = PlanNode::ASSIGN;
    n.mark = source::tok_mark;
    n.pos = source::tok_pos;
    n.plan = statement_plan();
    return n.plan && statement_plan_skip(*n.plan);
}

void run_plan_node(const PlanNode& n);

// An if's branches from the tree.
struct PlannedBranches {
    const PlanNode& n;
    void run_then() { run_plan_node(n.children[0]); }
    void run_else() { run_plan_node(n.children[1]); }
    void skip_then() {}
    void skip_else() {}
    bool take_else() { return n.children.size() > 1; }
};

// Runs a statement of the tree as stmt_execute runs it.
void run_plan_node(const PlanNode& n) {
    if (n.kind == PlanNode::ASSIGN && !statement_plan_holds(*n.plan)) {
        source::seek_source(n.mark);
        stmt_execute();
        return;
    }
    base::NestingGuard nesting(stmt_nesting);
    // Where the condition is empty, reading passes over the statement.
    if (logic::bf_empty(current_cond)) return;
    stmt_pos = n.pos;
    switch (n.kind) {
    case PlanNode::BLOCK:
        for (const PlanNode& child : n.children) run_plan_node(child);
        return;
    case PlanNode::ASSIGN:
        statement_started();
        // The next statement of the tree sets the reader for itself.
        if (!statement_plan_run_int(*n.plan) && !statement_plan_run_bool(*n.plan))
            statement_plan_run(*n.plan, false);
        return;
    case PlanNode::IF: {
        statement_started();
        PlannedBranches b{n};
        // A Boolean condition of Boolean variables runs from its plan alone:
        // the branches set the reader for themselves.
        bool borrowed;
        if (Cell* c = plan_eval_bool(n.cond_plan, &borrowed)) {
            cond_push(c);
            if (!borrowed) cell_free(c);
            level_branches(b);
            return;
        }
        source::restore_reader(n.cond_at);
        source::take_token();
        Cell* c = expr_eval(nullptr);
        if (!c) return;
        if (!expect(')')) {
            cell_free(c);
            return;
        }
        if_branches(c, n.dotted, n.cond_pos, b);
        return;
    }
    }
}

// The plan of a loop body, made from its second round on.
struct BodyPlan {
    bool ready = false;
    PlanNode root;
};

// Runs the loop body once, in its own iteration entry; false when every path
// has left the loop.  From the second round on, a body that plans cover runs
// from its tree.
bool run_iteration(source::Mark body, BodyPlan& plan, int& round) {
    // A branch that has not run yet has no plans: the tree is tried again
    // in rounds 2, 3, 5, 9, 17, ... until it can be made.
    ++round;
    if (!plan.ready && round > 1 && ((round - 1) & (round - 2)) == 0) {
        plan.root = PlanNode{};
        source::seek_source(body);
        plan.ready = make_plan_node(plan.root, 0);
    }
    if (plan.ready) {
        cond_push(true_cell);
        run_plan_node(plan.root);
        cond_pop();
        return !logic::bf_empty(cond_stack[cond_depth - 1].cond);
    }
    source::seek_source(body);
    cond_push(true_cell);
    stmt_execute();
    cond_pop();
    return !logic::bf_empty(cond_stack[cond_depth - 1].cond);
}

// while_stmt: "while" "(" expr ")" stmt
void while_statement() {
    source::take_token();
    if (!expect('(')) return;
    source::skip_char();
    if (!pass2()) {
        std::int32_t n;
        if (eval_int(false, &n)) return;
        if (!expect(')')) return;
        source::skip_char();
        base::Restore saved_ctx(ctx);
        ctx.loop_level = cond_depth;
        stmt_execute();
        return;
    }
    source::Mark cond_mark = source::cur_mark;
    std::int32_t n;
    if (eval_int(false, &n) || !expect(')')) return;
    source::skip_char();
    source::Mark body = source::cur_mark;
    source::skip_one_statement();
    source::Mark after = resume_mark();
    base::Restore saved_ctx(ctx);
    ctx.loop_level = cond_depth;
    cond_push(true_cell);
    BodyPlan plan;
    int round = 0;
    source::Mark cond_at{};  // where the condition is read from after a seek
    const Plan* cond_plan = nullptr;
    while (n != 0) {
        if (!run_iteration(body, plan, round)) break;
        // The next round and the end of the loop set the reader for
        // themselves: an integer condition runs from its plan alone.
        if (!cond_plan) cond_plan = plan_at(cond_at);
        if (plan_eval_int(cond_plan, &n)) continue;
        source::seek_source(cond_mark);
        cond_at = source::cur_mark;
        if (eval_int(false, &n)) return;
    }
    cond_pop();
    source::seek_source(after);
}

// for_stmt: "for" "(" name "=" expr "," expr [ "," expr ] ")" stmt
void for_statement() {
    source::take_token();
    if (!expect('(')) return;
    source::skip_char();
    source::next_token();
    source::SrcPos var_pos = source::tok_pos;
    int index = 0;
    Cell* var = ref_parse(&index, 0);
    if (!var) return;
    if (var->type != VT_INT) {
        base::report(Msg::NotSimpleInteger, Severity::AbandonStatement, &var_pos);
        return;
    }
    if (!expect('=')) return;
    source::skip_char();
    std::int32_t start = 0, end = 0, step = 1;
    if (eval_int(false, &start)) return;
    if (!expect(',')) return;
    source::skip_char();
    if (eval_int(false, &end)) return;
    if (cur_char == ',') {
        source::skip_char();
        source::next_token();
        source::SrcPos step_pos = source::tok_pos;
        if (eval_int(false, &step)) return;
        if (pass2() && step == 0) {
            base::report(Msg::ZeroIncrement, Severity::AbandonStatement, &step_pos);
            return;
        }
    }
    if (!expect(')')) return;
    source::skip_char();
    base::Restore saved_ctx(ctx);
    ctx.loop_level = cond_depth;
    if (!pass2()) {
        stmt_execute();
        return;
    }
    source::Mark body = source::cur_mark;
    source::skip_one_statement();
    source::Mark after = resume_mark();
    cond_push(true_cell);
    *var->ip = start;
    BodyPlan plan;
    int round = 0;
    while (step > 0 ? *var->ip <= end : *var->ip >= end) {
        if (!run_iteration(body, plan, round)) break;
        // A step past the integer range ends the loop: the variable could
        // never pass the end value otherwise.
        std::int64_t next = static_cast<std::int64_t>(*var->ip) + step;
        *var->ip = static_cast<std::int32_t>(static_cast<std::uint32_t>(next));
        if (next > INT32_MAX || next < INT32_MIN) break;
    }
    cond_pop();
    source::seek_source(after);
}

// leave_stmt: ( "break" | "continue" | "v1.break" | "v1.continue" ) ";"
// Leaves the loop (break) or its iteration (continue): v1. forms on every path.
void leave_statement(bool is_break, bool all_paths) {
    source::take_token();
    if (!expect(';')) return;
    if (!pass2()) {
        if (ctx.loop_level == -1) {
            base::report(Msg::OutOfContext, Severity::AbandonStatement, &stmt_pos);
            return;
        }
        source::skip_char();
        return;
    }
    source::skip_char();
    logic::BF* c = all_paths ? logic::bf_one : current_cond;
    cond_break(c, is_break ? ctx.loop_level : ctx.loop_level + 1);
}

// return_stmt: ( "return" | "v1.return" ) expr ";"
void return_statement(bool all_paths) {
    // The value may call a function whose statements move stmt_pos.
    const source::SrcPos return_pos = stmt_pos;
    source::take_token();
    FuncRecord* f = ctx.cur_function;
    if (!pass2() && !f) {
        base::report(Msg::OutOfContext, Severity::AbandonStatement, &return_pos);
        return;
    }
    Cell* v = expr_eval(nullptr);
    if (!v) return;
    if (!expect(';')) {
        cell_free(v);
        return;
    }
    if (!pass2()) {
        int k = f->result_kind;
        bool ok = v->type == symbols::cell_type_for(k) || (k == symbols::K_BOOL && v->type == VT_INT);
        cell_free(v);
        if (!ok) {
            base::report(Msg::ReturnTypeMismatch, Severity::AbandonStatement, &return_pos);
            return;
        }
        source::skip_char();
        return;
    }
    op_pos = return_pos;
    bool boolean = f->result_kind == symbols::K_BOOL || f->result_kind == symbols::K_ARRAY + symbols::K_BOOL;
    if (boolean && assign(f->result, v, MODE_QUIET, -1)) {
        cell_free(v);
        return;
    }
    cond_break(all_paths ? logic::bf_one : current_cond, ctx.func_base);
    // An integer or string result is set only by a return on every path.
    if (!boolean && logic::bf_empty(cond_stack[ctx.func_base].cond) &&
        assign(f->result, v, MODE_QUIET, -1)) {
        cell_free(v);
        return;
    }
    cell_free(v);
    source::skip_char();
}

// values_stmt: "values" "(" [ ref "=" expr { "," ref "=" expr } ] ")" ";"
void values_statement() {
    source::take_token();
    if (current_cond != logic::bf_one) base::report_s("values", Msg::UnderBooleanCondition, Severity::Warning, &stmt_pos);
    if (!expect('(')) return;
    op_pos = stmt_pos;
    if (pass2()) {
        sim::vcd_event(sim::VcdCause::Values);
        // The forcing of the previous statement ends here.
        if (!cells::net_valid) sim::analyze_network();
        sim::values_release();
    }
    source::skip_char();
    if (cur_char == ')' && !token_pending()) {
        source::skip_char();
    } else {
        for (;;) {
            source::next_token();
            source::SrcPos item_pos = source::tok_pos;
            int index = 0;
            Cell* target = ref_parse(&index, 0);
            if (!target) return;
            if (target->type != VT_SIGNAL && target->type != VT_SIGNAL_GROUP) {
                base::report(Msg::IllegalType, Severity::AbandonStatement, &item_pos);
                return;
            }
            if (!expect('=')) return;
            source::skip_char();
            Cell* v = expr_eval(nullptr);
            if (!v) return;
            bool fits = target->type == VT_SIGNAL ? (v->type == VT_LOGIC || v->type == VT_INT)
                                                  : is_group(v);
            sim::BitVec bits;
            if (fits && pass2()) sim::sim_value(v, bits);
            cell_free(v);
            if (!fits) {
                base::report(Msg::TypesDoNotMatch, Severity::AbandonStatement, &item_pos);
                return;
            }
            op_pos = item_pos;
            sim::values_assign(target, bits);
            if (cur_char == ',') {
                source::skip_char();
                continue;
            }
            if (cur_char == ')') {
                source::skip_char();
                break;
            }
            base::report(Msg::CommaOrParenExpected, Severity::AbandonStatement, &cur_pos);
            return;
        }
    }
    if (!expect(';')) return;
    if (pass2()) {
        op_pos = stmt_pos;
        sim::apply_next_values(sim::values_list, 1);
        sim::sim_stabilize();
        sim::steps_record(sim::StepKind::Values);
    }
    source::skip_char();
}

// call_stmt: name "(" [ arg { "," arg } ] ")" ";"
void call_statement() {
    Cell* r = call_parse();
    if (!r) return;
    cell_free(r);
    if (!expect(';')) return;
    source::skip_char();
}

}  // namespace

// stmt: "{" { stmt } "}" | if_stmt | dot_if_stmt | switch_stmt | next_state_stmt
//     | while_stmt | for_stmt | leave_stmt | return_stmt | values_stmt
//     | setparam_stmt | call_stmt | assignment
void stmt_execute() {
    base::NestingGuard nesting(stmt_nesting);
    if (pass2() && !logic::bf_empty(current_cond)) {
        if (const StatementPlan* p = statement_plan()) {
            stmt_pos = statement_plan_pos(*p);
            statement_started();
            statement_plan_run(*p);
            return;
        }
    }
    source::next_token();
    if (logic::bf_empty(current_cond)) {
        source::skip_one_statement();
        return;
    }
    stmt_pos = token_pending() ? source::tok_pos : cur_pos;
    if (cur_char == '{' && !token_pending()) {
        source::skip_char();
        source::next_token();
        while (!(cur_char == '}' && !token_pending())) {
            stmt_execute();
            source::next_token();
        }
        source::skip_char();
        return;
    }
    if (pass2()) {
        statement_started();
    } else {
        ++base::stmt_parsed;
        base::check_interrupt("checking syntax");
    }
    if (!token_pending()) {
        base::report(Msg::UnexpectedCharacter, Severity::AbandonStatement, &cur_pos);
        return;
    }
    std::string_view w = source::token;
    if (w == "if") return if_statement(false);
    if (w == ".if") return if_statement(true);
    if (w == ".switch") return switch_statement();
    if (w == "stay") return next_state_statement(false, MODE_WARN);
    if (w == "xstay") return next_state_statement(false, MODE_QUIET);
    if (w == "jump") return next_state_statement(true, MODE_WARN);
    if (w == "xjump") return next_state_statement(true, MODE_QUIET);
    if (w == "while") return while_statement();
    if (w == "for") return for_statement();
    if (w == "continue") return leave_statement(false, false);
    if (w == "break") return leave_statement(true, false);
    if (w == "return") return return_statement(false);
    if (w == "v1.continue") return leave_statement(false, true);
    if (w == "v1.break") return leave_statement(true, true);
    if (w == "v1.return") return return_statement(true);
    if (w == "values") return values_statement();
    if (w == "setparam") return setparam_statement();
    if (cur_char != '(') {
        if (w == "end") {
            base::report(Msg::PrematureEnd, Severity::AbandonStatement, &source::tok_pos);
            return;
        }
        if (!pass2() && source::is_statement_start(w)) {
            base::report(Msg::OutOfContext, Severity::AbandonStatement, &source::tok_pos);
            return;
        }
        return assignment_statement();
    }
    call_statement();
}

}  // namespace interp
