// The function and value built-ins (Part 7.8): inspection of product terms,
// construction of values, clearing and compacting variables, and the
// minimization built-ins.
#pragma once
#include "builtins/builtin.h"

namespace builtins {

// The cell that a variable argument stands for: a node's assigned function
// or a flip-flop's D input instead of its literal, else the cell itself.
interp::Cell* cell_of(interp::Cell* v);

// Level 0 of minimization: the don't-care points become 0 and the cover is
// sorted (a group: every element).
void drop_dc(interp::Cell* cell);

// Built-ins that also run while checking (they give a computed value, or
// check a range, in pass 1 too).
interp::Cell* builtin_size(ArgFrame& frame);
interp::Cell* builtin_valueof(ArgFrame& frame);
interp::Cell* builtin_gr(ArgFrame& frame);
interp::Cell* builtin_one(ArgFrame& frame);
interp::Cell* builtin_zero(ArgFrame& frame);
interp::Cell* builtin_minstat(ArgFrame& frame);
interp::Cell* builtin_ptn(ArgFrame& frame);
interp::Cell* builtin_litn(ArgFrame& frame);
interp::Cell* builtin_lminimize(ArgFrame& frame);
interp::Cell* builtin_pminimize(ArgFrame& frame);

// Built-ins that run while executing only.
interp::Cell* builtin_clr(ArgFrame& frame);
interp::Cell* builtin_getpt(ArgFrame& frame);
interp::Cell* builtin_lit(ArgFrame& frame);
interp::Cell* builtin_lser(ArgFrame& frame);
interp::Cell* builtin_lstat(ArgFrame& frame);
interp::Cell* builtin_ptcomp(ArgFrame& frame);
interp::Cell* builtin_compact(ArgFrame& frame);
interp::Cell* builtin_isone(ArgFrame& frame);
interp::Cell* builtin_iszero(ArgFrame& frame);
interp::Cell* builtin_isdc(ArgFrame& frame);
interp::Cell* builtin_hazard_free(ArgFrame& frame);
interp::Cell* builtin_minimize(ArgFrame& frame);
interp::Cell* builtin_ffj(ArgFrame& frame);
interp::Cell* builtin_ffk(ArgFrame& frame);

}  // namespace builtins
