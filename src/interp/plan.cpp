// Expression and statement plans.  An expression's plan is recorded while it
// is read and runs on a small stack of operands in which integers stay plain
// numbers until a cell is needed; an assignment's plan keeps what its text
// says up to its value.  Both are kept in open-addressing tables by the
// address of their first character in the store.
#include "interp/plan.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/guards.h"
#include "base/run.h"
#include "interp/assign.h"
#include "interp/expr.h"
#include "interp/ops.h"
#include "source/token_cache.h"
#include "source/tokenizer.h"
#include "symbols/symtab.h"

namespace interp {

using namespace cells;

namespace {

// Operands waiting on the stack of a plan at one time; deeper expressions
// are read every time.
constexpr int MAX_PLAN_DEPTH = 32;
// Past this many places the table stops growing; the places beyond are read
// every time.  The plans of a long source cost some 50 MB at most.
constexpr std::size_t MAX_PLANS = std::size_t{1} << 16;
// Token texts up to this size (with their end) are copied as one block.
constexpr std::size_t SHORT_TEXT = 16;

enum StepKind : std::uint8_t { STEP_REF, STEP_INT, STEP_OP };

// Where reading stood: the character the reader stood on, from which the
// reader's state follows (source::reader_at), and the token last read.  A
// place is kept only where source::reader_derivable() says so.
struct ParseState {
    source::Mark cur;
    source::SrcPos tok_pos;
    source::Mark tok_mark;

    static ParseState now() { return {source::cur_mark, source::tok_pos, source::tok_mark}; }
    char cur_char() const { return cur.seg->text[cur.off]; }
    void restore() const {
        source::restore_reader(source::reader_at(cur));
        source::tok_pos = tok_pos;
        source::tok_mark = tok_mark;
    }
};

// Plans by the address of the first character of their place in the store:
// open addressing over a power of two of slots.
template <typename T>
class PlaceTable {
public:
    T* find(const char* key) {
        if (slots_.empty()) return nullptr;
        Slot& s = probe(key);
        return s.key ? s.plan.get() : nullptr;
    }
    // The plan of the place, made empty when there is none; null when the
    // table is full.
    T* make(const char* key) {
        if (T* p = find(key)) return p;
        if (used_ >= MAX_PLANS) return nullptr;
        if (2 * (used_ + 1) > slots_.size()) grow();
        Slot& s = probe(key);
        s.key = key;
        s.plan = std::make_unique<T>();
        ++used_;
        return s.plan.get();
    }
    void clear() {
        slots_.clear();
        used_ = 0;
    }

private:
    struct Slot {
        const char* key = nullptr;
        std::unique_ptr<T> plan;
    };
    std::vector<Slot> slots_;
    std::size_t used_ = 0;

    Slot& probe(const char* key) {
        auto v = reinterpret_cast<std::uintptr_t>(key);
        std::size_t i = static_cast<std::size_t>((v * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
        while (slots_[i].key && slots_[i].key != key) i = (i + 1) & (slots_.size() - 1);
        return slots_[i];
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_ = std::vector<Slot>(old.empty() ? 256 : 2 * old.size());
        for (Slot& s : old)
            if (s.key) probe(s.key) = std::move(s);
    }
};

const char* key_of(source::Mark at) { return at.seg->text + at.off; }

// The scopes a plan's names were found in.
struct Scopes {
    const void* params;
    const void* locals;
    std::uint32_t epoch;

    static Scopes now() { return {symbols::scope_params, symbols::scope_locals, symbols::scope_epoch}; }
    bool hold() const {
        return epoch == symbols::scope_epoch && params == symbols::scope_params &&
               locals == symbols::scope_locals;
    }
};

// A variable a plan reads or assigns, with the kind of cell it had.
struct VarRef {
    symbols::Symbol* entry;
    std::uint16_t type;
    std::uint16_t flipflop;

    static VarRef of(symbols::Symbol* e, const Cell* c) {
        return {e, c->type, static_cast<std::uint16_t>(c->dflags & DF_FLIPFLOP)};
    }
    bool holds() const {
        const Cell* c = entry->value;
        return c && c->type == type && (c->dflags & DF_FLIPFLOP) == flipflop;
    }
};

struct Step {
    StepKind kind;
    std::uint8_t code;               // operators
    std::int32_t value;              // numbers
    VarRef var;                      // references
    source::SrcPos pos;              // operators: where the operator stands ...
    std::uint32_t at;                // ... and where reading stood when it was applied (in `ats`)
};

}  // namespace

struct Plan {
    Scopes scopes;
    std::vector<Step> steps;
    std::vector<ParseState> ats;     // the operators' places, kept apart: only a few are ever read
    std::vector<VarRef> refs;        // the variables the steps read
    bool boolean;                    // every step is a Boolean variable or operator
    bool ref_op_int;                 // a variable, a number and an infix operator
    ParseState end;                  // after the expression
    std::uint32_t token_hash;
    std::size_t token_size;          // the last token read, in lower case, with its end
    char token[source::TOKEN_BUF];
};

namespace {

struct Recorder {
    std::vector<Step> steps;
    std::vector<ParseState> ats;
    int depth = 0;
    int max_depth = 0;
    bool ok = true;

    void push() {
        if (++depth > max_depth) max_depth = depth;
    }
};

Recorder* recorder = nullptr;
PlaceTable<Plan> plans;

}  // namespace

bool plans_enabled = true;

// An assignment to a bare name: what its text says up to the value.
struct StatementPlan {
    Scopes scopes;
    VarRef target;
    AssignHead head;                 // its target is the variable's cell of the time
    source::SrcPos pos;              // where the statement starts
    ParseState value_at;             // where its value starts
    bool ended = false;              // it ran to its end once ...
    ParseState after;                // ... and reading went on from here
    mutable const Plan* value = nullptr;  // its value's plan, once found
};

namespace {

PlaceTable<StatementPlan> statements;

// A step that a Boolean value computes from Boolean variables' cells alone,
// neither reading on nor reporting: a reference to a variable whose cell was
// Boolean, or a Boolean operator (each operand is then Boolean as well).
bool boolean_step(const Step& s) {
    if (s.kind == STEP_REF) return s.var.type == VT_LOGIC || s.var.type == VT_SIGNAL;
    if (s.kind != STEP_OP) return false;
    switch (s.code) {
    case OP_OR:
    case OP_XOR:
    case OP_AND:
    case OP_NE:
    case OP_EQ:
    case OP_NOT:
    case OP_COMPL: return true;
    default: return false;
    }
}

void keep_plan(const char* key, Recorder& rec) {
    if (!source::reader_derivable()) return;
    Plan* p = plans.make(key);
    if (!p) return;
    p->scopes = Scopes::now();
    // A plan keeps no room to grow: a long source has a plan for every
    // expression it ran.
    p->steps = std::move(rec.steps);
    p->steps.shrink_to_fit();
    p->ats = std::move(rec.ats);
    p->ats.shrink_to_fit();
    p->refs.clear();
    p->boolean = true;
    for (const Step& s : p->steps) {
        if (s.kind == STEP_REF) p->refs.push_back(s.var);
        p->boolean = p->boolean && boolean_step(s);
    }
    const std::vector<Step>& t = p->steps;
    p->ref_op_int = t.size() == 3 && t[0].kind == STEP_REF && t[1].kind == STEP_INT && t[2].kind == STEP_OP &&
                    t[2].code < OP_NOT;
    p->end = ParseState::now();
    p->token_hash = source::token_hash;
    p->token_size = std::strlen(source::token) + 1;
    std::memcpy(p->token, source::token, sizeof p->token);
}

// The plan still reads what reading the text would: the names find the same
// entries, and their cells are of the kind they were.
bool plan_holds(const Plan& p) {
    if (!p.scopes.hold()) return false;
    for (const VarRef& r : p.refs)
        if (!r.holds()) return false;
    return true;
}

// An operand on the stack: a cell, or (cell null) a plain integer.  A
// variable's own cell is read in place (`borrowed`) where an operator only
// reads it; it is copied when it becomes the value.
struct Operand {
    Cell* cell;
    std::int32_t value;
    bool constant;
    bool borrowed;
};

// A Boolean variable whose OFF set is at hand: no operator changes its
// cell, so the operator may read the cell itself instead of a copy.
bool readable_in_place(const Cell* c) { return is_boolean(c) && c->off && c->off->list; }

void drop(const Operand& o) {
    if (!o.borrowed) cell_free(o.cell);
}

Cell* as_cell(const Operand& o) { return o.cell ? o.cell : int_value(o.value, o.constant); }

bool run_plan(const Plan& p, Operand& out) {
    // Reading would take the pending token as the first operand.
    source::take_token();
    Operand stack[MAX_PLAN_DEPTH];
    int sp = 0;
    for (const Step& s : p.steps) {
        switch (s.kind) {
        case STEP_INT:
            stack[sp++] = {nullptr, s.value, true, false};
            break;
        case STEP_REF: {
            Cell* c = s.var.entry->value;
            if (c->type == VT_INT)
                stack[sp++] = {nullptr, *c->ip, (c->vflags & VF_DC) != 0, false};
            else if (readable_in_place(c))
                stack[sp++] = {c, 0, false, true};
            else
                stack[sp++] = {cell_copy(c), 0, false, false};
            break;
        }
        case STEP_OP: {
            base::op_pos = s.pos;
            const bool prefix = s.code >= OP_NOT;
            Operand& b = stack[sp - 1];
            Operand* a = prefix ? nullptr : &stack[sp - 2];
            std::int32_t r;
            if (!b.cell && (!a || !a->cell) && int_arith(s.code, a ? a->value : 0, b.value, &r)) {
                if (a) {
                    a->value = r;
                    a->constant = a->constant && b.constant;
                    --sp;
                } else {
                    b.value = r;
                }
                break;
            }
            // Anything else goes as reading goes, messages included.
            p.ats[s.at].restore();
            Operand cb{as_cell(b), 0, false, b.borrowed};
            Operand ca{a ? as_cell(*a) : nullptr, 0, false, a && a->borrowed};
            Cell* result = op_apply(ca.cell, cb.cell, s.code);
            drop(ca);
            drop(cb);
            sp -= a ? 2 : 1;
            if (!result) {
                while (sp > 0) drop(stack[--sp]);
                return false;
            }
            stack[sp++] = {result, 0, false, false};
            break;
        }
        }
    }
    p.end.restore();
    source::token_hash = p.token_hash;
    if (p.token_size <= SHORT_TEXT)
        std::memcpy(source::token, p.token, SHORT_TEXT);
    else
        std::memcpy(source::token, p.token, p.token_size);
    source::token_entry = nullptr;
    out = stack[0];
    if (out.borrowed) out.cell = cell_copy(out.cell);
    return true;
}

}  // namespace

bool plan_eval_plain(Cell** cell, std::int32_t* value, bool* constant) {
    *cell = nullptr;
    const source::Mark at = source::token_pending() ? source::tok_mark : source::cur_mark;
    if (!plans_enabled || !at.seg || source::store_ended())
        return (*cell = expr_parse(nullptr, -1)) != nullptr;
    const char* key = key_of(at);
    if (Plan* p = plans.find(key); p && plan_holds(*p)) {
        Operand r;
        if (!run_plan(*p, r)) return false;
        *cell = r.cell;
        *value = r.value;
        *constant = r.constant;
        return true;
    }
    Recorder rec;
    base::Restore outer(recorder);
    recorder = &rec;
    *cell = expr_parse(nullptr, -1);
    if (*cell && rec.ok && rec.max_depth <= MAX_PLAN_DEPTH && !source::token_pending() &&
        !source::store_ended())
        keep_plan(key, rec);
    return *cell != nullptr;
}

bool plan_skip_expression() {
    const source::Mark at = source::token_pending() ? source::tok_mark : source::cur_mark;
    if (!at.seg || source::store_ended()) return false;
    const Plan* p = plans.find(key_of(at));
    if (!p || !plan_holds(*p)) return false;
    p->end.restore();
    source::take_token();
    return true;
}

void plan_note_ref(symbols::Symbol* entry, const Cell* cell) {
    if (!recorder || !recorder->ok) return;
    if (!entry || entry->value != cell) return plan_spoil();
    Step s{};
    s.kind = STEP_REF;
    s.var = VarRef::of(entry, cell);
    recorder->steps.push_back(s);
    recorder->push();
}

void plan_note_int(std::int32_t value) {
    if (!recorder || !recorder->ok) return;
    Step s{};
    s.kind = STEP_INT;
    s.value = value;
    recorder->steps.push_back(s);
    recorder->push();
}

void plan_note_op(int code, const source::SrcPos& pos) {
    if (!recorder || !recorder->ok) return;
    Step s{};
    s.kind = STEP_OP;
    s.code = static_cast<std::uint8_t>(code);
    s.pos = pos;
    if (!source::reader_derivable()) return plan_spoil();
    s.at = static_cast<std::uint32_t>(recorder->ats.size());
    recorder->ats.push_back(ParseState::now());
    recorder->steps.push_back(s);
    if (code < OP_NOT) --recorder->depth;
}

void plan_keep_assignment(source::Mark at, const source::SrcPos& pos, symbols::Symbol* entry,
                          const AssignHead& head) {
    if (!plans_enabled || !at.seg || source::store_ended() || head.target->type == VT_INT_ARRAY) return;
    if (!source::reader_derivable()) return;
    StatementPlan* p = statements.make(key_of(at));
    if (!p) return;
    p->scopes = Scopes::now();
    p->target = VarRef::of(entry, head.target);
    p->head = head;
    p->pos = pos;
    p->value_at = ParseState::now();
    p->value = nullptr;
    p->ended = false;
}

void plan_note_assignment_end(source::Mark at) {
    if (!at.seg) return;
    if (StatementPlan* p = statements.find(key_of(at))) {
        p->ended = source::reader_derivable();
        if (p->ended) p->after = ParseState::now();
    }
}

const StatementPlan* statement_plan() {
    const source::Mark at = source::token_pending() ? source::tok_mark : source::cur_mark;
    if (!at.seg || source::store_ended()) return nullptr;
    const StatementPlan* p = statements.find(key_of(at));
    return p && statement_plan_holds(*p) ? p : nullptr;
}

bool statement_plan_holds(const StatementPlan& p) { return p.scopes.hold() && p.target.holds(); }

bool statement_plan_skip(const StatementPlan& p) {
    if (!p.ended) return false;
    p.after.restore();
    source::take_token();
    return true;
}

const source::SrcPos& statement_plan_pos(const StatementPlan& p) { return p.pos; }

void statement_plan_run(const StatementPlan& p, bool then_read) {
    AssignHead head = p.head;
    head.target = p.target.entry->value;
    p.value_at.restore();
    source::take_token();
    assignment_finish(head, then_read);
}

const Plan* plan_at(source::Mark at) {
    return plans_enabled && at.seg ? plans.find(key_of(at)) : nullptr;
}

namespace {

// A kept plan may be run: reading has not gone past the end of the store,
// and the plan holds.
bool plan_usable(const Plan* v) { return v && !source::store_ended() && plan_holds(*v); }

// The plan of a statement's value, when it may be run.
const Plan* value_plan(const StatementPlan& p) {
    if (!p.value) p.value = plan_at(p.value_at.cur);
    return plan_usable(p.value) ? p.value : nullptr;
}

// The plan of the value of an assignment to a plain variable whose cell is of
// `type` (no element, no `<=`) when it holds and ends where reading would meet
// the statement's ';'.
const Plan* plain_value_plan(const StatementPlan& p, int type) {
    if (p.target.entry->value->type != type || p.head.element || p.head.reset_first) return nullptr;
    const Plan* v = value_plan(p);
    return v && v->end.cur_char() == ';' ? v : nullptr;
}

// The integer that a plan of integer steps computes, without the reader;
// false, with nothing changed, where a step takes more (a variable that is
// not an integer, an operation that integer arithmetic refuses).  op_pos is
// left at the last operator, as running the plan leaves it.
bool int_steps_value(const Plan& v, std::int32_t* value) {
    if (v.ref_op_int) {
        // The common `i + 1`, `i < 100`: no stack.
        const Step* s = v.steps.data();
        const Cell* c = s[0].var.entry->value;
        std::int32_t r;
        if (c->type != VT_INT || !int_arith(s[2].code, *c->ip, s[1].value, &r)) return false;
        base::op_pos = s[2].pos;
        *value = r;
        return true;
    }
    std::int32_t stack[MAX_PLAN_DEPTH];
    int sp = 0;
    const source::SrcPos* last_op = nullptr;
    for (const Step& s : v.steps) {
        switch (s.kind) {
        case STEP_INT:
            stack[sp++] = s.value;
            break;
        case STEP_REF: {
            const Cell* c = s.var.entry->value;
            if (c->type != VT_INT) return false;
            stack[sp++] = *c->ip;
            break;
        }
        case STEP_OP: {
            const bool prefix = s.code >= OP_NOT;
            std::int32_t r;
            if (!int_arith(s.code, prefix ? 0 : stack[sp - 2], stack[sp - 1], &r)) return false;
            if (!prefix) --sp;
            stack[sp - 1] = r;
            last_op = &s.pos;
            break;
        }
        }
    }
    if (last_op) base::op_pos = *last_op;
    *value = stack[0];
    return true;
}

// The Boolean value of a plan of Boolean steps, without the reader; null,
// with nothing changed, where a step takes more.  An operator reads its
// operands' own cells, which needs their OFF sets at hand (see
// readable_in_place).  A value that is one variable is that variable's cell
// itself (*borrowed), unless it is `target`, which the assignment changes.
// Given `local`, the last operator builds the value there.
Cell* bool_steps_value(const Plan& v, const Cell* target, bool* borrowed, LocalValue* local) {
    // The plan holds, so its variables' cells are of the kinds they were.
    if (!v.boolean) return nullptr;
    if (v.steps.size() == 1) {
        Cell* c = v.steps[0].var.entry->value;
        *borrowed = c != target;
        return *borrowed ? c : cell_copy(c);
    }
    for (const VarRef& r : v.refs)
        if (!readable_in_place(r.entry->value)) return nullptr;
    *borrowed = false;
    Operand stack[MAX_PLAN_DEPTH];
    int sp = 0;
    const Step* last = &v.steps.back();
    for (const Step& s : v.steps) {
        if (s.kind == STEP_REF) {
            stack[sp++] = {s.var.entry->value, 0, false, true};
            continue;
        }
        base::op_pos = s.pos;
        const bool prefix = s.code >= OP_NOT;
        Operand& b = stack[sp - 1];
        Operand* a = prefix ? nullptr : &stack[sp - 2];
        // Boolean operands: the Boolean forms of the operators themselves.
        LocalValue* into = &s == last ? local : nullptr;
        Cell* result = a ? bool_binop(a->cell, b.cell, s.code, into) : logic_not(b.cell, into);
        if (a) drop(*a);
        drop(b);
        sp -= a ? 2 : 1;
        stack[sp++] = {result, 0, false, false};
    }
    return stack[0].cell;
}

}  // namespace

bool statement_plan_run_bool(const StatementPlan& p) {
    const Plan* v = plain_value_plan(p, VT_LOGIC);
    if (!v) return false;
    Cell* target = p.target.entry->value;
    bool borrowed;
    LocalValue local;
    Cell* value = bool_steps_value(*v, target, &borrowed, &local);
    if (!value) return false;
    plan_spoil();
    base::op_pos = p.head.assign_pos;
    assign_boolean(target, value, p.head.mode, -1);
    if (value == &local.cell)
        local_value_release(local);
    else if (!borrowed)
        cell_free(value);
    return true;
}

Cell* plan_eval_bool(const Plan* v, bool* borrowed) {
    // Reading would meet the ')' where the condition's plan ends.
    if (!plan_usable(v) || v->end.cur_char() != ')') return nullptr;
    // A condition's functions are kept by the condition stack: no local value.
    Cell* c = bool_steps_value(*v, nullptr, borrowed, nullptr);
    if (c) plan_spoil();
    return c;
}

bool statement_plan_run_int(const StatementPlan& p) {
    const Plan* v = plain_value_plan(p, VT_INT);
    std::int32_t n;
    if (!v || !int_steps_value(*v, &n)) return false;
    plan_spoil();
    base::op_pos = p.head.assign_pos;
    *p.target.entry->value->ip = n;
    return true;
}

bool plan_eval_int(const Plan* v, std::int32_t* value) {
    if (!plan_usable(v) || !int_steps_value(*v, value)) return false;
    plan_spoil();
    return true;
}

void plan_spoil() {
    if (recorder) recorder->ok = false;
}

void plans_clear() {
    plans.clear();
    statements.clear();
}

}  // namespace interp
