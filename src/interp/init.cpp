// Start of the interpreter: pools, condition stack, constant cells and the
// prototype cells that stand in for values during the syntax check, and the
// interrupt check of the long cube-list loops.
#include "base/run.h"
#include "interp/cond.h"
#include "interp/stmt.h"
#include "logic/sharp.h"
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
    // A long complement (say, while minimizing a wide parity) inside one
    // statement watches for the interrupt key as the statements do.
    logic::sharp_poll = [] { base::check_interrupt("executing"); };
}

}  // namespace interp
