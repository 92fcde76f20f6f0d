// What each operator computes: three-valued Boolean logic, element-wise group
// logic, shifts, ripple comparison, the group adder and subtractor, and
// 32-bit integer arithmetic.
#include "interp/ops.h"

#include <algorithm>
#include <climits>

#include "base/diag.h"
#include "base/run.h"
#include "interp/expr.h"

namespace interp {

using namespace cells;

using base::Msg;
using base::Severity;
using base::op_pos;

using logic::BF;
using logic::bf_addref;
using logic::bf_release;

// The row number is the OpCode, so this order must match the enum: infix "-" is row 11 and prefix
// "-" row 19, infix "@" row 15 and prefix "@" row 17.
const OpInfo op_table[OP_COUNT] = {
    {"|", 1, 0},  {"^", 1, 1},  {"&", 1, 2},  {"!=", 2, 3}, {"==", 2, 3},
    {"<=", 2, 4}, {">=", 2, 4}, {"<", 1, 4},  {">", 1, 4},  {"<<", 2, 5},
    {">>", 2, 5}, {"-", 1, 6},  {"+", 1, 6},  {"/", 1, 7},  {"*", 1, 7},
    {"@", 1, 8},  {"!", 1, PREFIX_PREC},  {"@", 1, PREFIX_PREC},  {"~", 1, PREFIX_PREC},  {"-", 1, PREFIX_PREC},
};

namespace {

Cell* illegal_operation() {
    base::report(Msg::IllegalOperation, Severity::AbandonStatement, &op_pos);
    return nullptr;
}

// On an integer cell VF_DC marks a constant; on a Boolean the same bit marks don't-cares.
bool is_const(const Cell* c) { return (c->vflags & VF_DC) != 0; }
std::int32_t ival(const Cell* c) { return *c->ip; }

// Integer arithmetic is done unsigned, where overflow wraps instead of being undefined: INT_MAX +
// 1 comes out as INT_MIN.
std::int32_t wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// The ON and OFF sets of a fresh result are sorted as soon as it is made.
void sort_both(Cell* c) {
    logic_need_off(c);
    logic::bf_sort(c->on);
    logic::bf_sort(c->off);
}

// A Boolean value: a new cell, or the cell of `into`.
Cell* make_logic(LocalValue* into, BF* on, BF* off, std::uint16_t vflags) {
    if (!into) return logic_new(on, off, vflags);
    into->cell = Cell{};
    return logic_set(&into->cell, on, off, vflags);
}

}  // namespace

// Both operands are only read and stay the caller's; at most their missing OFF sets are filled in.
// The result holds its own functions, so operands may be freed afterwards.
Cell* bool_binop(Cell* a, Cell* b, int code, LocalValue* into) {
    if (code == OP_EQ) {
        // Equality is NOT of XOR. The XOR goes to a cell of its own, and only the final NOT may be
        // built in `into`.
        Cell* x = bool_binop(a, b, OP_XOR);
        Cell* r = logic_not(x, into);
        cell_free(x);
        return r;
    }
    if (code == OP_NE) code = OP_XOR;
    // Without don't-cares the ON set alone fixes the value, so only that is computed and the OFF
    // set is derived from it.
    if (!((a->vflags | b->vflags) & VF_DC)) {
        // The OFF set is the complement partner of a pooled ON set.
        BF* f = code == OP_AND  ? logic::bf_and(a->on, b->on)
                : code == OP_OR ? logic::bf_or(a->on, b->on)
                                : logic::bf_xor(a->on, b->on);
        Cell* r = make_logic(into, f, nullptr, VF_TAGGED);
        logic_off_from_on(r);
        return r;
    }
    // With don't-cares, ON and OFF are independent: an input in neither set is undecided. Both
    // results must therefore be computed, and both operands need their OFF sets first.
    logic_need_off(a);
    logic_need_off(b);
    // Products and unions in the caller's frame when it gives room for them.
    auto AND = [into](BF* x, BF* y, bool on) {
        return into ? logic::bf_and_local(x, y, on ? into->on : into->off) : logic::bf_and(x, y);
    };
    auto OR = [into](BF* x, BF* y, bool on) {
        return into ? logic::bf_or_local(x, y, on ? into->on : into->off) : logic::bf_or(x, y);
    };
    BF* f;
    BF* r;
    if (code == OP_AND) {
        // AND is 1 where both operands are 1 and 0 where either is 0. So 0 & undecided is 0, while
        // 1 & undecided lands in neither set and stays undecided. OR below is the mirror image.
        f = AND(a->on, b->on, true);
        r = OR(a->off, b->off, false);
    } else if (code == OP_OR) {
        f = OR(a->on, b->on, true);
        r = AND(a->off, b->off, false);
    } else {
        // XOR is ON where one operand is on and the other off, written as a product of two unions.
        // It is OFF where both are on or both are off. If either operand is undecided, one of the
        // unions fails in each product, so the result is undecided too.
        BF* t1 = logic::bf_or(b->on, a->on);
        BF* t2 = logic::bf_or(b->off, a->off);
        f = AND(t1, t2, true);
        bf_release(t1);
        bf_release(t2);
        t1 = logic::bf_or(b->off, a->on);
        t2 = logic::bf_or(b->on, a->off);
        r = AND(t1, t2, false);
        bf_release(t1);
        bf_release(t2);
    }
    return make_logic(into, f, r, VF_DC | VF_TAGGED);
}

namespace {

// Callers free these cells or put them in groups, so they get a copy and not the shared constant.
Cell* copy_of_constant(bool one) { return cell_copy(one ? true_cell : false_cell); }

// |, &, ^ element by element; the group is as long as the longer operand.
Cell* group_zip(Cell* a, Cell* b, int code) {
    // The shorter group acts as if extended with zeros: x | 0 and x ^ 0 are x, so the rest of the
    // longer one is copied, and x & 0 is 0.
    const Cell* longer = a->count >= b->count ? a : b;
    int shorter = std::min(a->count, b->count);
    GroupBuild g;
    ListNode* na = a->elems;
    ListNode* nb = b->elems;
    ListNode* nl = longer->elems;
    for (int i = 0; i < longer->count; ++i) {
        if (i < shorter)
            g.add(bool_binop(na->cell, nb->cell, code));
        else
            g.add(code == OP_AND ? copy_of_constant(false) : cell_copy(nl->cell));
        // The shorter list runs out before the loop ends, hence the null checks; the longer one is
        // bounded by its count.
        na = na ? na->next : nullptr;
        nb = nb ? nb->next : nullptr;
        nl = nl->next;
    }
    return g.group;
}

// A group reduced to one Boolean: acc = element 0, then acc = e[i] op acc.
Cell* reduce(Cell* g, int code, bool negate_each) {
    // An empty group gives the neutral value of the operator: 1 for AND, 0 for OR.
    if (g->count == 0) return copy_of_constant(code == OP_AND);
    Cell* acc = nullptr;
    for (ListNode* n = g->elems; n && n->cell; n = n->next) {
        Cell* e = negate_each ? logic_not(n->cell) : cell_copy(n->cell);
        // The first element's cell becomes the accumulator itself, so it must not be freed here.
        if (!acc) {
            acc = e;
            continue;
        }
        Cell* t = bool_binop(e, acc, code);
        cell_free(e);
        cell_free(acc);
        acc = t;
    }
    return acc;
}

// The Boolean applied to every element of the group.
Cell* bool_with_group(Cell* b, Cell* g, int code) {
    GroupBuild r;
    for (ListNode* n = g->elems; n && n->cell; n = n->next) r.add(bool_binop(b, n->cell, code));
    return r.group;
}

// A Boolean with an integer: the integer is read as 0 or 1.
Cell* bool_with_int(Cell* b, Cell* n, int code) {
    int_to_logic(n);
    bool nz = ival(n) != 0;
    // A known 0 or 1 leaves nothing to combine: b | 1 is 1, b & 0 is 0, b ^ 1 is NOT b. The
    // default case is ==, where 1 gives b and 0 gives NOT b.
    switch (code) {
    case OP_OR: return nz ? copy_of_constant(true) : cell_copy(b);
    case OP_AND: return nz ? cell_copy(b) : copy_of_constant(false);
    case OP_XOR:
    case OP_NE: return nz ? logic_not(b) : cell_copy(b);
    default: return nz ? cell_copy(b) : logic_not(b);
    }
}

Cell* int_binop(Cell* a, Cell* b, int code) {
    std::int32_t x = ival(a), y = ival(b);
    bool k = is_const(a) && is_const(b);
    // In pass 1 a divisor that is not constant may not have its real value yet, so no division is
    // tried and no message given. Constant operands are still divided and checked in that pass.
    if (code == OP_DIV && base::pass_no == 1 && !k) return int_value(0, false);
    std::int32_t r;
    if (int_arith(code, x, y, &r)) return int_value(r, k);
    if (code == OP_DIV) {
        base::report(Msg::DivideOverflow, Severity::AbandonStatement, &op_pos);
        return nullptr;
    }
    return illegal_operation();
}

// |, ^, &, != and ==.
Cell* logical(Cell* a, Cell* b, int code) {
    int k = type_pair(a, b);
    // Exchanging the operands is harmless because all five operators are commutative. An integer
    // with a Boolean arrives as 258 and continues as PAIR_BOOL_INT, 2.
    if (k >= PAIR_SWAPPED) {
        std::swap(a, b);
        k -= PAIR_SWAPPED;
    }
    bool equality = code == OP_NE || code == OP_EQ;
    switch (k) {
    case PAIR_BOOL_BOOL_DC:
    case PAIR_BOOL_BOOL: return bool_binop(a, b, code);
    case PAIR_BOOL_GROUP:
        if (equality) return illegal_operation();
        return bool_with_group(a, b, code);
    case PAIR_BOOL_INT: return bool_with_int(a, b, code);
    case PAIR_GROUP_GROUP: {
        if (!equality) return group_zip(a, b, code);
        // Groups differ when any element pair differs. For {1,0} and {1,1} the XOR is {0,1}: !=
        // ORs it to 1, == ANDs the negations {1,0} to 0. Zero extension makes {1,0} equal to {1}.
        Cell* x = group_zip(a, b, OP_XOR);
        Cell* r = code == OP_NE ? reduce(x, OP_OR, false) : reduce(x, OP_AND, true);
        cell_free(x);
        return r;
    }
    case PAIR_INT_INT: return int_binop(a, b, code);
    default: return illegal_operation();
    }
}

Cell* shift(Cell* a, Cell* b, int code) {
    if (b->type != VT_INT || (a->type != VT_INT && !is_group(a))) return illegal_operation();
    std::int32_t k = ival(b);
    if (k < 0) {
        base::report(Msg::NegativeShiftCount, Severity::AbandonStatement, &op_pos);
        return nullptr;
    }
    if (a->type == VT_INT) {
        std::int32_t r;
        if (!int_arith(code, ival(a), k, &r)) {
            base::report(Msg::ShiftCountTooLarge, Severity::AbandonStatement, &op_pos);
            return nullptr;
        }
        return int_value(r, is_const(a) && is_const(b));
    }
    int w = a->count;
    // A shift by the full width is allowed and leaves only zeros.
    if (k > w) {
        base::report(Msg::ShiftCountTooLarge, Severity::AbandonStatement, &op_pos);
        return nullptr;
    }
    GroupBuild g;
    // Element 0 is the lowest bit, so a left shift puts its zeros at the front of the list:
    // {a,b,c,d} << 1 is {0,a,b,c}. A right shift by 1 gives {b,c,d,0}, never a copy of the top
    // element, unlike the integer shift.
    if (code == OP_SHL) {
        for (int i = 0; i < k; ++i) g.add(copy_of_constant(false));
        ListNode* n = a->elems;
        for (int i = k; i < w; ++i, n = n->next) g.add(cell_copy(n->cell));
    } else {
        ListNode* n = a->elems;
        for (int i = 0; i < k; ++i) n = n->next;
        for (int i = k; i < w; ++i, n = n->next) g.add(cell_copy(n->cell));
        for (int i = 0; i < k; ++i) g.add(copy_of_constant(false));
    }
    return g.group;
}

// NOT b element by element, extended with ones up to `width`.
Cell* negated_extended(Cell* b, int width) {
    // Ones are the negation of the zeros that a shorter operand is extended with. A group already
    // wider than `width` keeps its length.
    Cell* nb = logic_not(b);
    if (nb->count < width) {
        ListNode* last = nb->elems;
        while (last->next) last = last->next;
        for (int i = nb->count; i < width; ++i) {
            // An empty group has one node without a cell; that node is filled before others are
            // appended.
            if (i > 0 || last->cell) last = node_append(last);
            last->cell = copy_of_constant(true);
        }
        nb->count = width;
    }
    return nb;
}

// Unsigned ripple comparison a >= b (or a > b) of two groups.
Cell* ripple_compare(Cell* a, Cell* b, bool or_equal) {
    // a >= b exactly when a + NOT b + 1 carries out of the top, so only the carry is computed.
    // Without the + 1 the carry means a > b.
    Cell* nb = negated_extended(b, a->count);
    Cell* t = group_zip(a, nb, OP_AND);
    Cell* o = group_zip(a, nb, OP_OR);
    cell_free(nb);
    ListNode* nt = t->elems;
    ListNode* no = o->elems;
    // This is the carry out of element 0: a OR nb with a carry-in of 1, a AND nb with 0. Each
    // later step is acc = t[i] | (o[i] & acc). For 2 > 1, t and o are both {0,1}, so acc goes from
    // 0 to 1.
    Cell* acc = cell_copy(or_equal ? no->cell : nt->cell);
    for (nt = nt->next, no = no->next; nt; nt = nt->next, no = no->next) {
        Cell* x = bool_binop(acc, no->cell, OP_AND);
        Cell* y = bool_binop(x, nt->cell, OP_OR);
        cell_free(x);
        cell_free(acc);
        acc = y;
    }
    cell_free(t);
    cell_free(o);
    return acc;
}

Cell* compare(Cell* a, Cell* b, bool or_equal) {
    if (a->type == VT_INT && b->type == VT_INT) {
        std::int32_t r;
        int_arith(or_equal ? OP_GE : OP_GT, ival(a), ival(b), &r);
        return int_value(r, is_const(a) && is_const(b));
    }
    if (is_group(a) && is_group(b)) return ripple_compare(a, b, or_equal);
    return illegal_operation();
}

// The group adder: as wide as the longer operand, no carry-out element.
Cell* adder(Cell* a, Cell* b, Cell* carry_in) {
    Cell* l = a->count >= b->count ? a : b;
    Cell* s = l == a ? b : a;
    // The loop frees each carry as it replaces it, so it starts from a copy and leaves the
    // caller's cell alone.
    Cell* c = cell_copy(carry_in);
    GroupBuild sum;
    ListNode* nl = l->elems;
    ListNode* ns = s->elems;
    for (int i = 0; i < l->count; ++i, nl = nl->next) {
        bool last = i == l->count - 1;
        Cell* li = nl->cell;
        if (i < s->count) {
            Cell* si = ns->cell;
            ns = ns->next;
            Cell* x = bool_binop(li, si, OP_XOR);
            Cell* r = bool_binop(x, c, OP_XOR);
            cell_free(x);
            sort_both(r);
            sum.add(r);
            // The carry out of the top element is dropped, so it is not computed: {1,1} + {1,0},
            // or 3 + 1, gives {0,0}.
            if (!last) {
                Cell* a1 = bool_binop(li, si, OP_AND);
                Cell* o1 = bool_binop(li, si, OP_OR);
                Cell* a2 = bool_binop(o1, c, OP_AND);
                Cell* nc = bool_binop(a1, a2, OP_OR);
                cell_free(a1);
                cell_free(o1);
                cell_free(a2);
                cell_free(c);
                c = nc;
                sort_both(c);
            }
        } else {
            // Past the shorter operand its elements count as 0, so only this element and the carry
            // are combined.
            Cell* r = bool_binop(li, c, OP_XOR);
            sort_both(r);
            sum.add(r);
            if (!last) {
                Cell* nc = bool_binop(li, c, OP_AND);
                cell_free(c);
                c = nc;
                sort_both(c);
            }
        }
    }
    cell_free(c);
    return sum.group;
}

// a - b is a + NOT b + 1, with the 1 as carry-in. In two elements 1 - 2 becomes 1 + 1 + 1 = 3, the
// wrapped result.
Cell* subtractor(Cell* a, Cell* b) {
    Cell* nb = negated_extended(b, a->count);
    Cell* r = adder(a, nb, true_cell);
    cell_free(nb);
    return r;
}

Cell* add_sub(Cell* a, Cell* b, int code) {
    if (a->type == VT_INT && b->type == VT_INT) return int_binop(a, b, code);
    if (is_group(a) && is_group(b))
        return code == OP_ADD ? adder(a, b, false_cell) : subtractor(a, b);
    return illegal_operation();
}

Cell* width(Cell* a, Cell* b) {
    if (a->type != VT_INT || b->type != VT_INT) return illegal_operation();
    std::int32_t w = ival(a);
    // A width not yet known in pass 1 is taken as 1, so the check goes on with a group; a constant
    // width is range-checked in both passes.
    if (base::pass_no == 1 && !is_const(a)) w = 1;
    if (w < 1 || w > 4096) {
        base::report(Msg::IllegalValue, Severity::AbandonStatement, &op_pos);
        return nullptr;
    }
    return bits_group(ival(b), w);
}

Cell* prefix(Cell* b, int code) {
    switch (code) {
    // The two operators agree on Booleans and groups but not on integers: !5 is 0, ~5 is -6.
    case OP_NOT:
    case OP_COMPL:
        if (is_boolean(b) || is_group(b)) return logic_not(b);
        if (b->type == VT_INT) {
            std::int32_t r;
            int_arith(code, 0, ival(b), &r);
            return int_value(r, is_const(b));
        }
        return illegal_operation();
    case OP_BITS:
        if (b->type != VT_INT) return illegal_operation();
        return bits_group(ival(b), 32);
    default:  // OP_NEG
        if (b->type == VT_INT) {
            std::int32_t r;
            int_arith(code, 0, ival(b), &r);
            return int_value(r, is_const(b));
        }
        if (is_group(b)) {
            // One zero element is enough, since the adder extends it to the length of b.
            GroupBuild zero;
            zero.add(copy_of_constant(false));
            Cell* r = subtractor(zero.group, b);
            cell_free(zero.group);
            return r;
        }
        return illegal_operation();
    }
}

}  // namespace

// When the result is false, *r is untouched. Running a plan relies on this: it then hands the same
// operands to op_apply, which gives the message.
bool int_arith(int code, std::int32_t x, std::int32_t y, std::int32_t* r) {
    std::uint32_t ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
    switch (code) {
    case OP_OR: *r = wrap(ux | uy); return true;
    case OP_XOR: *r = wrap(ux ^ uy); return true;
    case OP_AND: *r = wrap(ux & uy); return true;
    case OP_NE: *r = x != y; return true;
    case OP_EQ: *r = x == y; return true;
    case OP_LE: *r = x <= y; return true;
    case OP_GE: *r = x >= y; return true;
    case OP_LT: *r = x < y; return true;
    case OP_GT: *r = x > y; return true;
    case OP_SHL:
    case OP_SHR:
        if (y < 0 || y > 32) return false;
        // C++ leaves a 32-bit shift by 32 undefined, so that count is answered separately: 0, or
        // -1 for a negative number shifted right.
        if (code == OP_SHL)
            *r = y == 32 ? 0 : wrap(ux << y);
        else
            *r = y == 32 ? (x < 0 ? -1 : 0) : (x >> y);
        return true;
    case OP_SUB: *r = wrap(ux - uy); return true;
    case OP_ADD: *r = wrap(ux + uy); return true;
    case OP_MUL: *r = wrap(ux * uy); return true;
    case OP_DIV:
        // INT_MIN / -1 does not fit in 32 bits and is undefined in C++, just like division by
        // zero.
        if (y == 0 || (x == INT_MIN && y == -1)) return false;
        *r = x / y;
        return true;
    case OP_NOT: *r = y == 0; return true;
    case OP_COMPL: *r = wrap(~uy); return true;
    case OP_NEG: *r = wrap(0u - uy); return true;
    default: return false;
    }
}

int type_pair(const Cell* a, const Cell* b) {
    auto cls = [](const Cell* c) {
        if (is_boolean(c)) return 0;
        if (c->type == VT_GROUP || c->type == VT_SIGNAL_GROUP) return 1;
        if (c->type == VT_INT) return 2;
        return -1;  // not an operand class
    };
    int ca = cls(a), cb = cls(b);
    if (ca < 0 || cb < 0) return PAIR_NONE;
    static const int table[3][3] = {{-2, PAIR_BOOL_GROUP, PAIR_BOOL_INT},
                                    {PAIR_SWAPPED + PAIR_BOOL_GROUP, PAIR_GROUP_GROUP, PAIR_GROUP_INT},
                                    {PAIR_SWAPPED + PAIR_BOOL_INT, PAIR_SWAPPED + PAIR_GROUP_INT,
                                     PAIR_INT_INT}};
    int k = table[ca][cb];
    // The -2 in the table stands for two Booleans, whose code depends on their flags and not on
    // their types alone.
    if (k == -2) return ((a->vflags | b->vflags) & VF_DC) ? PAIR_BOOL_BOOL_DC : PAIR_BOOL_BOOL;
    return k;
}

Cell* logic_not(Cell* a, LocalValue* into) {
    if (is_group(a)) {
        GroupBuild g;
        for (ListNode* n = a->elems; n && n->cell; n = n->next) g.add(logic_not(n->cell));
        return g.group;
    }
    // NOT just exchanges the ON and OFF sets, which are shared by reference count. Undecided
    // inputs are in neither set and stay undecided.
    logic_need_off(a);
    return make_logic(into, bf_addref(a->off), bf_addref(a->on),
                      static_cast<std::uint16_t>((a->vflags & VF_DC) | VF_TAGGED));
}

// The cell itself is part of the caller's frame, so only its two functions are let go; cell_free
// is for values that were not built in a LocalValue.
void local_value_release(LocalValue& v) {
    logic::bf_release_local(v.cell.off);
    logic::bf_release_local(v.cell.on);
}

Cell* bits_group(std::int32_t n, int count) {
    GroupBuild g;
    std::uint32_t bits = static_cast<std::uint32_t>(n);
    // The i < 32 test comes first because a larger shift is undefined; elements past 31 are 0 even
    // for a negative n. For n = 6 and count 4 the group is {0,1,1,0}.
    for (int i = 0; i < count; ++i) g.add(copy_of_constant(i < 32 && ((bits >> i) & 1u)));
    return g.group;
}

Cell* op_apply(Cell* a, Cell* b, int code) {
    switch (code) {
    case OP_OR:
    case OP_XOR:
    case OP_AND:
    case OP_NE:
    case OP_EQ: return logical(a, b, code);
    // a <= b is computed as b >= a, and a < b as b > a, so only two comparisons exist.
    case OP_LE: return compare(b, a, true);
    case OP_GE: return compare(a, b, true);
    case OP_LT: return compare(b, a, false);
    case OP_GT: return compare(a, b, false);
    case OP_SHL:
    case OP_SHR: return shift(a, b, code);
    case OP_SUB:
    case OP_ADD: return add_sub(a, b, code);
    case OP_DIV:
    case OP_MUL:
        if (a->type != VT_INT || b->type != VT_INT) return illegal_operation();
        return int_binop(a, b, code);
    case OP_WIDTH: return width(a, b);
    // Prefix operators come with a null `a`, so nothing on this path may read it.
    default: return prefix(b, code);
    }
}

}  // namespace interp
