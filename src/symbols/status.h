// Status codes: a design variable named by an integer.  A code holds the
// variable's class, its position in the universal group of that class, and
// three facts about its value; a list of variables is an integer array of
// codes, and $v(code) turns a code back into its variable.
#pragma once
#include <cstdint>

#include "cells/cell.h"

namespace symbols {

// Classes (bits 16-18).
constexpr int SC_INPUT  = 0;
constexpr int SC_OUTPUT = 1;
constexpr int SC_NODE   = 2;
constexpr int SC_FF     = 3;
constexpr int SC_BOOL   = 4;   // has no position and cannot be decoded

constexpr int ST_CLASS_SHIFT = 16;
constexpr std::int32_t ST_POSITION   = 0xFFFF;     // position in the universal group
constexpr std::int32_t ST_DECODED    = 0x7FFF;     // the part of it that decoding reads
constexpr std::int32_t ST_CLASS      = 7 << ST_CLASS_SHIFT;
constexpr std::int32_t ST_DONT_CARE  = 1 << 20;    // the value has don't-care points
constexpr std::int32_t ST_MINIMIZED  = 1 << 21;    // the value carries a minimization mark
constexpr std::int32_t ST_NEGATIVE   = 1 << 22;    // the value prints its OFF side

// The variable's own cell for the function cell of a node or flip-flop;
// any other cell is its own variable.
cells::Cell* status_variable(cells::Cell* cell);

// The class of a variable by its declared kind: input, output, node,
// flip-flop, and any other Boolean value the bool class.
int status_class(const cells::Cell* variable);

// The universal group of a class 0..3, or null.
cells::Cell* status_group(int cls);

// The status code of a variable (a node's or flip-flop's function cell
// stands for the variable).  Internal error 2701 when a design variable is
// missing from its universal group.
std::int32_t status_code(cells::Cell* cell);

// The variable of a status code, or null after message 107 at the current
// operator position.
cells::Cell* var_by_status(std::int32_t code);

}  // namespace symbols
