// The expression parser: precedence climbing straight over the token stream.
#pragma once
#include <cstdint>
#include "cells/cell.h"
#include "source/store.h"

namespace symbols { struct Symbol; }

namespace interp {


// ref_parse flags
constexpr int REF_TARGET = 1;       // an assignment target: a variable-length group may grow
constexpr int REF_CONST_INDEX = 2;  // an element index must be a constant

cells::Cell* expr_parse(cells::Cell* first, int min_prec);
cells::Cell* expr_eval(cells::Cell* first);
// expr_eval(nullptr) for a caller that takes an integer as a plain number:
// false after a message; otherwise *cell is the value, or null when the
// value is the plain integer *value (a constant when *constant).
bool expr_eval_plain(cells::Cell** cell, std::int32_t* value, bool* constant);
// A new integer cell.
cells::Cell* int_value(std::int32_t v, bool constant);
int eval_int(bool require_constant, std::int32_t* value);
int op_find();
cells::Cell* operand_parse();
cells::Cell* ref_parse(int* index, int flags);
// The entry of the variable that the last ref_parse read when it was a bare
// name (no index, no suffix) and its cell is what it designates; else null.
symbols::Symbol* plain_reference();
// The value of what ref_parse read, for use in an expression; null after a
// message (at name_pos for a function's name, which has no value).
cells::Cell* ref_value(cells::Cell* cell, int index, const source::SrcPos& name_pos);
cells::Cell* number_parse();

}  // namespace interp
