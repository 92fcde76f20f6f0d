// The counting allocator through which all memory of the system is taken.
#pragma once
#include <cstddef>

namespace base {

extern long mem_in_use;
extern long mem_peak;

// Ends the run with message 0 when the heap is exhausted.
void* mem_alloc(std::size_t size);
// The caller passes the size it allocated.
void mem_free(void* p, std::size_t size);

}  // namespace base
