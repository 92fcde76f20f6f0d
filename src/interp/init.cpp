// Start of the interpreter: pools, condition stack, constant cells and the
// prototype cells that stand in for values during the syntax check.
#include "interp/cond.h"
#include "interp/stmt.h"
#include "symbols/attrib.h"
#include "symbols/symtab.h"

namespace interp {

using namespace cells;

void interp_init() {
    cond_reset();
    ctx = Context{};
    cells::cells_init();
    symbols::attr_pool_reset();
    symbols::make_prototypes();
}

}  // namespace interp
