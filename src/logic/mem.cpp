// The counting allocator.
#include "logic/mem.h"
#include <cstdlib>
#include "driver/diag.h"

namespace logic {

long mem_in_use = 0;
long mem_peak = 0;

void* mem_alloc(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) driver::report(0, 4, nullptr);
    mem_in_use += static_cast<long>(size);
    if (mem_in_use > mem_peak) mem_peak = mem_in_use;
    return p;
}

void mem_free(void* p, std::size_t size) {
    if (!p) return;
    mem_in_use -= static_cast<long>(size);
    std::free(p);
}

}  // namespace logic
