// The Boolean condition stack, levels and assignment.
#pragma once
#include "interp/cell.h"

namespace interp {

constexpr int COND_MAX = 255;

extern int cond_depth;
extern logic::BF* current_cond;
extern int cur_level;

}  // namespace interp
