// User functions and the call parser.
#include "interp/func.h"

namespace interp {

void check_function_bodies() {}
Cell* call_parse() { return nullptr; }

}  // namespace interp
