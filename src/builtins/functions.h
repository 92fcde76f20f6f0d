// The function and value built-ins: inspection of product terms,
// construction of values, clearing and compacting variables, and the
// minimization built-ins.
#pragma once
#include "builtins/builtin.h"

namespace builtins {

// The cell that a variable argument stands for: a node's assigned function
// or a flip-flop's D input instead of its literal, else the cell itself.
cells::Cell* cell_of(cells::Cell* v);

// Level 0 of minimization: the don't-care points become 0 and the cover is
// sorted (a group: every element).
void drop_dc(cells::Cell* cell);

// Built-ins that also run while checking (they give a computed value, or
// check a range, in pass 1 too).
cells::Cell* builtin_size(ArgFrame& frame);
cells::Cell* builtin_valueof(ArgFrame& frame);
cells::Cell* builtin_pass(ArgFrame& frame);
cells::Cell* builtin_gr(ArgFrame& frame);
cells::Cell* builtin_one(ArgFrame& frame);
cells::Cell* builtin_zero(ArgFrame& frame);
cells::Cell* builtin_minstat(ArgFrame& frame);
cells::Cell* builtin_ptn(ArgFrame& frame);
cells::Cell* builtin_litn(ArgFrame& frame);
cells::Cell* builtin_lminimize(ArgFrame& frame);
cells::Cell* builtin_pminimize(ArgFrame& frame);

// Built-ins that run while executing only.
cells::Cell* builtin_clr(ArgFrame& frame);
cells::Cell* builtin_getpt(ArgFrame& frame);
cells::Cell* builtin_lit(ArgFrame& frame);
cells::Cell* builtin_lser(ArgFrame& frame);
cells::Cell* builtin_lstat(ArgFrame& frame);
cells::Cell* builtin_ptcomp(ArgFrame& frame);
cells::Cell* builtin_compact(ArgFrame& frame);
cells::Cell* builtin_isone(ArgFrame& frame);
cells::Cell* builtin_iszero(ArgFrame& frame);
cells::Cell* builtin_isdc(ArgFrame& frame);
cells::Cell* builtin_hazard_free(ArgFrame& frame);
cells::Cell* builtin_minimize(ArgFrame& frame);
cells::Cell* builtin_ffj(ArgFrame& frame);
cells::Cell* builtin_ffk(ArgFrame& frame);

}  // namespace builtins
