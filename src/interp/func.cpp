// User functions (first version: nothing to check).
#include "interp/func.h"

namespace interp {

void check_function_bodies() {}

}  // namespace interp
