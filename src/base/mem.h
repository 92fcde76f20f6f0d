// The counting allocator through which all memory of the system is taken.
#pragma once
#include <cstddef>

namespace base {

extern long mem_in_use;
extern long mem_peak;

// Memory that the standard library takes for the system runs out the same
// way as mem_alloc's: message 0 ends the run.
void mem_init();

// Ends the run with message 0 when the heap is exhausted.
void* mem_alloc(std::size_t size);
// The caller passes the size it allocated.
void mem_free(void* p, std::size_t size);

}  // namespace base
