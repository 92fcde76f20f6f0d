// What the operators compute on Boolean, group and integer values.
#pragma once
#include "cells/cell.h"

namespace interp {

// Operator codes: infix 0..15, prefix 16..19.
enum OpCode {
    OP_OR, OP_XOR, OP_AND, OP_NE, OP_EQ, OP_LE, OP_GE, OP_LT, OP_GT,
    OP_SHL, OP_SHR, OP_SUB, OP_ADD, OP_DIV, OP_MUL, OP_WIDTH,
    OP_NOT, OP_BITS, OP_COMPL, OP_NEG
};
constexpr int OP_COUNT = 20;

// The precedence of the prefix operators: above every infix operator, and
// binding the operand that follows even where the infix rule would stop.
constexpr int PREFIX_PREC = 9;

struct OpInfo {
    const char* symbol;
    int len;
    int prec;
};
extern const OpInfo op_table[OP_COUNT];

// Operand pairs.  A pair given in the other order (integer or group first)
// is PAIR_SWAPPED plus the pair with the operands exchanged.
constexpr int PAIR_BOOL_BOOL_DC = 0;   // two Booleans, one of them with don't-cares
constexpr int PAIR_BOOL_GROUP = 1;
constexpr int PAIR_BOOL_INT = 2;
constexpr int PAIR_GROUP_GROUP = 3;
constexpr int PAIR_GROUP_INT = 4;
constexpr int PAIR_INT_INT = 5;
constexpr int PAIR_BOOL_BOOL = 6;      // two completely specified Booleans
constexpr int PAIR_SWAPPED = 256;
constexpr int PAIR_NONE = -1;          // a string, array or function operand

// Classifies an operand pair: one of the PAIR_ codes.
int type_pair(const cells::Cell* a, const cells::Cell* b);

// An operator on two integers (a prefix operator on y alone) where the
// result is an integer and no message is due: the result in *r and true;
// false for a division by zero or overflow, a shift count outside 0..32 and
// the operators whose result is not an integer.
bool int_arith(int code, std::int32_t x, std::int32_t y, std::int32_t* r);

// Applies an operator to two operands (prefix operators take b only);
// returns a new cell, or null after a message at op_pos.
cells::Cell* op_apply(cells::Cell* a, cells::Cell* b, int code);

// A Boolean value that lives in its caller's frame: the cell, and room for
// its two functions.  Only reads of it, merges into a variable and unions
// (which keep copies of functions in a frame) may see it; the caller lets
// it go with local_value_release.
struct LocalValue {
    cells::Cell cell;
    logic::LocalBF on, off;
};
void local_value_release(LocalValue& v);

// |, &, ^, != and == on two Boolean values: what op_apply does for them.
// The value is a new cell, or the cell of `into`.
cells::Cell* bool_binop(cells::Cell* a, cells::Cell* b, int code, LocalValue* into = nullptr);
// Boolean NOT of a Boolean value or of each element of a group; `into` as
// for bool_binop, for a Boolean value only.
cells::Cell* logic_not(cells::Cell* a, LocalValue* into = nullptr);
// Element-wise group of `count` elements, element i = bit i of n.
cells::Cell* bits_group(std::int32_t n, int count);

}  // namespace interp
