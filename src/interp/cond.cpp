// The Boolean condition stack (first version: empty).
#include "interp/cond.h"

namespace interp {

int cond_depth = 0;
logic::BF* current_cond = nullptr;
int cur_level = 0;

}  // namespace interp
