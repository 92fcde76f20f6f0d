// The expression parser: operands, references, numbers and precedence
// climbing, evaluated as the tokens are read.
#include "interp/expr.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "base/diag.h"
#include "base/run.h"
#include "interp/cond.h"
#include "interp/func.h"
#include "interp/ops.h"
#include "interp/plan.h"
#include "source/token_cache.h"
#include "source/tokenizer.h"
#include "symbols/symtab.h"

namespace interp {

using namespace cells;

using base::Msg;
using base::Severity;
using base::op_pos;

using source::cur_char;
using source::cur_pos;


namespace {

// Bound on group indexes, 0 to 4095, tested before the element count, so it also limits how far a
// growing group can be extended. Integer arrays are checked against their own count instead.
constexpr int MAX_INDEX = 4096;
// The entry of the last reference read when it was a bare name, else null.
symbols::Symbol* plain_ref_entry = nullptr;

// Parentheses, prefix operators and indexes nest expressions inside each
// other; each level takes a frame of the parser, so the nesting is bounded.
constexpr int MAX_EXPR_DEPTH = 1000;
// Every return of expr_parse_level passes through expr_parse, which counts down again, so a failed
// expression leaves the depth balanced.
int expr_depth = 0;

int prefix_code(char c) {
    switch (c) {
    case '!': return OP_NOT;
    case '@': return OP_BITS;
    case '~': return OP_COMPL;
    case '-': return OP_NEG;
    default: return -1;
    }
}

// A Boolean result holds only inside the current condition: outside any
// condition its tag is dropped, inside one it joins the level's list.
void finish_logic(Cell* c) {
    // A cell already linked is skipped, so it does not enter the level's list twice. For a new one
    // the old level bits are cleared before cur_level is put in, as OR-ing over them would mix two
    // level numbers.
    if (current_cond == logic::bf_one) {
        c->vflags &= ~VF_TAGGED;
    } else if (!(c->vflags & VF_LINKED)) {
        level_link(c);
        c->vflags = static_cast<std::uint16_t>((c->vflags & ~VF_LEVEL) | cur_level | VF_TAGGED |
                                               VF_LINKED);
    }
}

// Works on its own copy of the position, so the token's start stays intact: offset 3 in a token at
// column 10 gives column 13.
source::SrcPos column_of(source::SrcPos start, std::size_t offset) {
    start.col += static_cast<int>(offset);
    return start;
}

// A converted number, kept with its token for the next time it is read.
Cell* remember_number(source::CachedToken* cached, std::int32_t v) {
    // The pass number is stored as a stamp beside the value; number_parse reuses the value only
    // when the stamp equals the current pass. Without a cache entry the number is simply converted
    // again next time.
    if (cached) {
        cached->number = v;
        cached->number_pass = static_cast<std::uint8_t>(base::pass_no);
    }
    return int_value(v, true);
}

// Takes a ':d' suffix on a flip-flop reference: -1 after a message, 0 when
// there is none, 1 when the reference now designates the D input.
int take_d_suffix(Cell*& cell, int* index) {
    // A ':' followed by '=' is the assignment operator, so `q:=` must be left unread here, while
    // `q:d` is taken.
    if (!(cell->dflags & DF_FLIPFLOP) || cur_char != ':' || source::next_ch == '=') return 0;
    source::skip_char();
    source::next_token();
    if (std::strcmp(source::token, "d") != 0) {
        base::report(Msg::IllegalExtension, Severity::AbandonStatement, &source::tok_pos);
        return -1;
    }
    source::take_token();
    cell = cell->part;
    *index = 1;
    // The index comes before the suffix: `q[2]:d` is accepted and `q:d[2]` is refused.
    if (cur_char == '[') {
        base::report(Msg::IllegalReference, Severity::AbandonStatement, &cur_pos);
        return -1;
    }
    return 1;
}

}  // namespace

symbols::Symbol* plain_reference() { return plain_ref_entry; }

// Looks at the current and the next character without consuming them; expr_parse_level skips the
// operator by its table length. A negative result ends the expression, which is how a single '=',
// a ')' or a ';' stops it.
int op_find() {
    // Two-character operators first: "!=", "==", "<=", ">=", "<<", ">>".
    const char n = source::next_ch;
    switch (cur_char) {
    case '|': return OP_OR;
    case '^': return OP_XOR;
    case '&': return OP_AND;
    case '!': return n == '=' ? OP_NE : -2;
    case '=': return n == '=' ? OP_EQ : -2;
    case '<': return n == '=' ? OP_LE : n == '<' ? OP_SHL : OP_LT;
    case '>': return n == '=' ? OP_GE : n == '>' ? OP_SHR : OP_GT;
    case '-': return OP_SUB;
    case '+': return OP_ADD;
    case '/': return OP_DIV;
    case '*': return OP_MUL;
    case '@': return OP_WIDTH;
    default: return -2;
    }
}

static Cell* expr_parse_level(Cell* first, int min_prec);

// On an integer cell VF_DC marks a constant. eval_int tests it where a constant is required, and
// finish_value keeps such values in pass 1.
Cell* int_value(std::int32_t v, bool constant) {
    Cell* c = cell_new(VT_INT);
    c->ival = v;
    if (constant) c->vflags |= VF_DC;
    return c;
}

// Parses by precedence climbing from `first`, an operand already read, or from the reader when it
// is null. Operators that bind no tighter than min_prec are left for the caller; -1 starts a whole
// expression. The caller frees the result; null means failure.
Cell* expr_parse(Cell* first, int min_prec) {
    if (expr_depth == MAX_EXPR_DEPTH) base::report(Msg::NestingExceeded, Severity::Fatal, nullptr);
    ++expr_depth;
    Cell* r = expr_parse_level(first, min_prec);
    --expr_depth;
    return r;
}

// Reads one operand, then folds operators into `left` as they arrive. Because an operator of equal
// precedence returns to the caller, `a - b - c` groups as `(a - b) - c`: the call reading b stops
// at the second '-', and the outer loop applies the first one before going on.
static Cell* expr_parse_level(Cell* first, int min_prec) {
    Cell* left = first;
    int op = -1;
    if (!left) {
        source::next_token();
        if (!source::token_pending() && cur_char == '"') {
            plan_spoil();
            left = cells::read_string_value();
            if (!left) return nullptr;
        }
    }
    if (!left && !source::token_pending()) {
        if (cur_char == '(') {
            source::skip_char();
            // Starting again at -1 lets the parentheses hold operators of any precedence, up to
            // the ')' that op_find does not recognise.
            left = expr_parse(nullptr, -1);
            if (!left) return nullptr;
            if (!source::expect(')')) {
                cell_free(left);
                return nullptr;
            }
            // For a prefix operator `left` stays null and `op` is already set, so the loop below
            // reads its operand and op_apply gets no left side.
            source::skip_char();
        } else if ((op = prefix_code(cur_char)) < 0) {
            base::report(Msg::IllegalExpression, Severity::AbandonStatement, &cur_pos);
            return nullptr;
        }
    } else if (!left) {
        left = operand_parse();
        if (!left) return nullptr;
    }
    if (op < 0) op = op_find();
    for (;;) {
        if (op < 0) return left;
        int prec = op_table[op].prec;
        // Prefix operators are exempt from the limit because an operand is still missing: in `a &
        // !b` the '!' must be taken whatever min_prec the '&' passed down.
        if (prec <= min_prec && prec != PREFIX_PREC) return left;
        source::SrcPos pos = cur_pos;
        for (int i = 0; i < op_table[op].len; ++i) source::next_char();
        source::skip_blanks();
        source::next_token();
        Cell* right = expr_parse(nullptr, prec);
        if (!right) {
            cell_free(left);
            return nullptr;
        }
        plan_note_op(op, pos);
        // Set only after the right operand is parsed, since operators inside that operand store
        // their own positions here.
        op_pos = pos;
        Cell* result = op_apply(left, right, op);
        // Both operands are released whether or not op_apply succeeded, so its result has to
        // remain valid without them.
        cell_free(left);
        cell_free(right);
        left = result;
        if (!left) return nullptr;
        op = op_find();
    }
}

// What a value becomes at the end of an expression.
static void finish_value(Cell* r) {
    // Group elements are finished one by one. In pass 1 an integer that is not constant is set to
    // 0, so later steps of that pass do not work with a computed value.
    if (r->type == VT_LOGIC) {
        finish_logic(r);
    } else if (r->type == VT_GROUP) {
        for (ListNode* n = r->elems; n && n->cell; n = n->next)
            if (n->cell->type == VT_LOGIC) finish_logic(n->cell);
    } else if (r->type == VT_INT && base::pass_no == 1 && !(r->vflags & VF_DC)) {
        *r->ip = 0;
    }
}

// On success a null *cell means a plain integer, handed over in *value and *constant without a
// cell; this can arise only in pass 2. With a cell present, callers must not read the other two
// results.
bool expr_eval_plain(Cell** cell, std::int32_t* value, bool* constant) {
    // An expression inside another one (an index, a call's argument) is
    // evaluated anew each time the outer one is.
    plan_spoil();
    if (base::pass_no == 2) {
        if (!plan_eval_plain(cell, value, constant)) return false;
    } else if (!(*cell = expr_parse(nullptr, -1))) {
        return false;
    }
    if (*cell) finish_value(*cell);
    return true;
}

// Callers get a cell in either form, as a plain integer is wrapped here. With `first` given, the
// expression is parsed directly in both passes.
Cell* expr_eval(Cell* first) {
    if (first) {
        plan_spoil();
        Cell* r = expr_parse(first, -1);
        if (r) finish_value(r);
        return r;
    }
    Cell* r;
    std::int32_t v;
    bool constant;
    if (!expr_eval_plain(&r, &v, &constant)) return nullptr;
    return r ? r : int_value(v, constant);
}

// Returns 0 on success and 1 on failure; *value may be used only after 0. The cell, if there is
// one, is freed on each path.
int eval_int(bool require_constant, std::int32_t* value) {
    // Where the expression starts: its first token, read or not.
    source::SrcPos pos = source::token_pending() ? source::tok_pos : cur_pos;
    Cell* c;
    bool constant;
    if (!expr_eval_plain(&c, value, &constant)) return 1;
    if (!c) {
        // A plain integer has no cell to carry VF_DC, so its constancy comes from the separate
        // flag.
        if (require_constant && !constant) {
            base::report(Msg::ConstantExpected, Severity::AbandonStatement, &pos);
            return 1;
        }
        return 0;
    }
    if (c->type != VT_INT) {
        base::report(Msg::IntegerExpected, Severity::AbandonStatement, &pos);
        cell_free(c);
        return 1;
    }
    if (require_constant && !(c->vflags & VF_DC)) {
        base::report(Msg::ConstantExpected, Severity::AbandonStatement, &pos);
        cell_free(c);
        return 1;
    }
    *value = *c->ip;
    cell_free(c);
    return 0;
}

// Chooses by the first character of the token: a digit or quote starts a number, a name followed
// by '(' is a call, and other names are references. The identifier test runs in pass 1 only.
Cell* operand_parse() {
    source::next_token();
    char c0 = source::token_raw[0];
    if (std::isdigit(static_cast<unsigned char>(c0)) || c0 == '\'') {
        Cell* n = number_parse();
        if (n) plan_note_int(*n->ip);
        return n;
    }
    if (base::pass_no == 1 && !source::token_is_identifier()) {
        base::report(Msg::IllegalSymbol, Severity::AbandonStatement, &source::tok_pos);
        return nullptr;
    }
    if (cur_char == '(') {
        plan_spoil();
        return call_parse();
    }
    source::SrcPos name_pos = source::tok_pos;
    int index = 0;
    Cell* cell = ref_parse(&index, 0);
    if (!cell) return nullptr;
    Cell* v = ref_value(cell, index, name_pos);
    if (v) plan_note_ref(plain_ref_entry, cell);
    return v;
}

// Returns the variable's own cell, not a copy; ref_value makes the copy. *index is the element
// number for an integer array, -1 for such an array without an index, 1 for a D input and 0
// otherwise.
Cell* ref_parse(int* index, int flags) {
    source::SrcPos name_pos = source::tok_pos;
    plain_ref_entry = nullptr;
    symbols::Symbol* entry = symbols::lookup_token_entry();
    Cell* cell = entry ? entry->value : nullptr;
    source::take_token();
    if (!cell) {
        base::report(Msg::UndefinedVariable, Severity::AbandonStatement, &name_pos);
        return nullptr;
    }
    *index = 0;
    int took_d = take_d_suffix(cell, index);
    if (took_d < 0) return nullptr;
    if (cur_char == '[') {
        if (!is_group(cell) && cell->type != VT_INT_ARRAY) {
            base::report(Msg::IllegalReference, Severity::AbandonStatement, &cur_pos);
            return nullptr;
        }
        source::skip_char();
        source::SrcPos index_pos = cur_pos;
        std::int32_t i = 0;
        bool constant = is_group(cell) && (flags & REF_CONST_INDEX);
        if (eval_int(constant, &i)) return nullptr;
        // `constant` says that a constant was demanded, not that one was found. Without that
        // demand even `a[5000]` counts as `a[0]` in pass 1, and its range is tested in pass 2.
        if (base::pass_no == 1 && !constant) i = 0;
        if (is_group(cell)) {
            if (i < 0 || i >= MAX_INDEX) {
                base::report(Msg::IndexOutOfRange, Severity::AbandonStatement, &index_pos);
                return nullptr;
            }
        } else if (i < 0 || i >= cell->count) {
            base::report(Msg::IndexOutOfRange, Severity::AbandonStatement, &index_pos);
            return nullptr;
        }
        if (!source::expect(']')) {
            return nullptr;
        }
        source::skip_char();
        // An integer element has no cell of its own, so the array is returned and the element is
        // designated through *index.
        if (cell->type == VT_INT_ARRAY) {
            *index = i;
            return cell;
        }
        // Only an assignment target may extend a variable-length group, and only in pass 2: index
        // 7 on a group of 5 grows it to 8 elements.
        if (base::pass_no == 2 && (cell->dflags & DF_VARLEN) && (flags & REF_TARGET) &&
            i >= cell->count) {
            group_grow(cell, i + 1);
            cell = group_element(cell, i);
        } else if (i < cell->count) {
            cell = group_element(cell, i);
        } else if (base::pass_no == 2) {
            base::report(Msg::IndexOutOfRange, Severity::AbandonStatement, &index_pos);
            return nullptr;
        } else {
            // In pass 1 an index beyond the present count is no error; a prototype cell of the
            // group's kind serves as the element. Groups of part cells take the prototype's part,
            // and an unknown kind falls back to Boolean.
            int kind = cell->symbol ? (cell->symbol->kind & 127) : (cell->type & 127);
            Cell* proto = symbols::proto_for_kind(kind);
            if (proto && cell->type == VT_GROUP && (cell->dflags & (DF_NODE | DF_FLIPFLOP)))
                proto = proto->part;
            if (!proto) proto = symbols::proto_for_kind(symbols::K_BOOL);
            cell = proto;
        }
        if (!took_d && take_d_suffix(cell, index) < 0) return nullptr;
    } else if (cell->type == VT_INT_ARRAY) {
        *index = -1;
    } else if (!took_d) {
        plain_ref_entry = entry;
    }
    return cell;
}

Cell* ref_value(Cell* cell, int index, const source::SrcPos& name_pos) {
    if (cell->type == VT_FUNCTION) {
        base::report(Msg::FunctionNameReference, Severity::AbandonStatement, &name_pos);
        return nullptr;
    }
    if (cell->type == VT_INT_ARRAY) {
        if (index < 0) {
            base::report(Msg::ArrayReference, Severity::AbandonStatement, &source::tok_pos);
            return nullptr;
        }
        // The new cell lacks VF_DC, so an array element is not accepted where a constant is
        // required.
        Cell* c = cell_new(VT_INT);
        c->ival = cell->ints[index];
        return c;
    }
    return cell_copy(cell);
}

Cell* number_parse() {
    // A number converted at this place in this pass before has its value.
    source::CachedToken* const cached = source::token_entry;
    if (cached && cached->number_pass == base::pass_no) {
        source::take_token();
        return int_value(cached->number, true);
    }
    char text[source::TOKEN_BUF];
    // The text is copied before take_token releases the token, because the conversion below still
    // needs it.
    std::strcpy(text, source::token_raw);
    std::string_view t = text;
    source::SrcPos pos = source::tok_pos;
    source::take_token();
    if (t[0] == '\'') {
        std::int32_t v = 0;
        std::size_t k = 0;
        if (t.size() >= 3 && t[1] == '\\') {
            char e = t[2];
            v = e == 'n' ? 10 : e == 't' ? 9 : static_cast<unsigned char>(e);
            k = 3;
        } else if (t.size() >= 2 && t[1] != '\'') {
            v = static_cast<unsigned char>(t[1]);
            k = 2;
        }
        // k is where the closing quote must stand: 2 for 'a', 3 for '\n'. An empty pair of quotes
        // leaves k at 0, and 'ab' fails on its length.
        if (k == 0 || t.size() != k + 1 || t[k] != '\'') {
            base::report(Msg::IllegalCharConstant, Severity::AbandonStatement, &pos);
            return nullptr;
        }
        return remember_number(cached, v);
    }
    if (!std::isdigit(static_cast<unsigned char>(t[0]))) {
        base::report(Msg::UnexpectedCharacter, Severity::AbandonStatement, &pos);
        return nullptr;
    }
    std::uint32_t base = 10;
    std::size_t start = 0, end = t.size();
    // The 0x prefix is tested before any suffix, so the last letter of 0x1b stays a digit and
    // gives 27. Without the prefix 1b is binary 1, 1bh is 27 and 017 is octal 15.
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        start = 2;
    } else {
        switch (std::tolower(static_cast<unsigned char>(t.back()))) {
        case 'b': base = 2; --end; break;
        case 'd': base = 10; --end; break;
        case 'h':
        case 'x': base = 16; --end; break;
        case 'o': base = 8; --end; break;
        default: base = t[0] == '0' ? 8 : 10; break;
        }
    }
    std::uint32_t value = 0;
    for (std::size_t i = start; i < end; ++i) {
        char ch = t[i];
        std::uint32_t d;
        if (ch >= '0' && ch <= '9')
            d = static_cast<std::uint32_t>(ch - '0');
        else if (ch >= 'a' && ch <= 'f')
            d = static_cast<std::uint32_t>(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F')
            d = static_cast<std::uint32_t>(ch - 'A' + 10);
        else {
            source::SrcPos at = column_of(pos, i);
            base::report(Msg::UnexpectedCharacter, Severity::AbandonStatement, &at);
            return nullptr;
        }
        if (base::pass_no == 1) {
            if (d >= base) {
                source::SrcPos at = column_of(pos, i);
                base::report(Msg::UnexpectedCharacter, Severity::AbandonStatement, &at);
                return nullptr;
            }
            std::uint32_t next = base * value + d;
            // Detects wrap-around in 32 bits by dividing back; halving both sides works since
            // every base is even. 4294967295 passes, as 2147483647 / 5 gives 429496729 again,
            // while 4294967296 wraps to 0 and is refused. It relies on d < base, checked just
            // above.
            if ((value & 0x80000000u) || (next >> 1) / (base / 2) != value) {
                base::report(Msg::NumberTooLarge, Severity::AbandonStatement, &pos);
                return nullptr;
            }
        }
        value = base * value + d;
    }
    // Values from 2147483648 up become negative here: 0xffffffff yields -1.
    return remember_number(cached, static_cast<std::int32_t>(value));
}

}  // namespace interp
