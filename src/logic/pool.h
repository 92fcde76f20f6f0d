// The block pool's own state, for the engine's set-up only.
#pragma once

namespace logic {

// Forgets every block on the free list (bf_init starts with empty pools).
void block_pool_reset();

}  // namespace logic
