// The counting allocator.
#include "logic/mem.h"
#include <cstdio>
#include <cstdlib>
#include "driver/diag.h"
#include "driver/run.h"

namespace logic {

using driver::Msg;
using driver::Severity;

long mem_in_use = 0;
long mem_peak = 0;

[[noreturn]] static void out_of_memory() {
    if (driver::error_stream != stdout) {
        std::fputs("\n** error insufficient memory\n", stdout);
        std::fflush(stdout);
    }
    driver::report(Msg::InsufficientMemory, Severity::Fatal, nullptr);
    // A fatal report ends the run; should it ever come back, end it here.
    driver::exit_run(2);
}

void* mem_alloc(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) out_of_memory();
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
