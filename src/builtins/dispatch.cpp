// Built-in dispatch (first version).
#include "builtins/builtin.h"
#include "driver/diag.h"
#include "interp/expr.h"

namespace builtins {

interp::Cell* call_builtin(ArgFrame&) {
    driver::report(74, 2, &interp::op_pos);
    return nullptr;
}

}  // namespace builtins
