// Value cells (first version: only what the driver needs to link).
#include "interp/cell.h"

namespace interp {

long live_cells = 0;
long live_nodes = 0;
Cell* true_cell = nullptr;
Cell* false_cell = nullptr;
Cell* scratch_int = nullptr;

void interp_init() {}
Cell* cell_new(int) { return nullptr; }

}  // namespace interp
