// Boolean functions (first version: engine state only).
#include "logic/bf.h"

namespace logic {

int nwords = 128;
int cubes_per_block = 1;
BF* bf_one = nullptr;
BF* bf_zero = nullptr;
long live_blocks = 0;
long live_functions = 0;

void bf_init() {}

}  // namespace logic
