// The expression parser: precedence climbing straight over the token stream.
#pragma once
#include <cstdint>
#include "interp/cell.h"
#include "source/store.h"

namespace interp {

// Where the operator in hand stands; operator, conversion and assignment
// messages are reported there.
extern source::SrcPos op_pos;

// ref_parse flags
constexpr int REF_TARGET = 1;       // an assignment target: a variable-length group may grow
constexpr int REF_CONST_INDEX = 2;  // an element index must be a constant

Cell* expr_parse(Cell* first, int min_prec);
Cell* expr_eval(Cell* first);
int eval_int(bool require_constant, std::int32_t* value);
int op_find();
Cell* operand_parse();
Cell* ref_parse(int* index, int flags);
Cell* ref_value(Cell* cell, int index);
Cell* number_parse();

}  // namespace interp
