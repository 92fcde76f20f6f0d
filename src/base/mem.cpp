// The counting allocator.
#include "base/mem.h"
#include <cstdio>
#include <cstdlib>
#include <new>
#include "base/diag.h"
#include "base/files.h"
#include "base/run.h"

namespace base {

using base::Msg;
using base::Severity;

// Wraps malloc and free with a running total of requested bytes and its high-water mark. mem_init
// sends operator new failures to the same out_of_memory exit that mem_alloc takes, so until it has
// run they throw instead. Memory taken through operator new is not in the totals.
long mem_in_use = 0;
long mem_peak = 0;

[[noreturn]] static void out_of_memory() {
    if (failure_hook) failure_hook(Failure::Memory);
    // When diagnostics go to another stream, standard output gets its own copy of the message,
    // flushed at once because output is buffered. When both are the same stream, the report below
    // is enough and a copy would show twice.
    if (base::error_stream != stdout) {
        out_text(stdout, "\n** error insufficient memory\n");
        out_flush(stdout);
    }
    base::report(Msg::InsufficientMemory, Severity::Fatal, nullptr);
    // A fatal report ends the run; should it ever come back, end it here.
    base::exit_run(2);
}

void mem_init() { std::set_new_handler(out_of_memory); }

void* mem_alloc(std::size_t size) {
    // malloc(0) may return null, which would pass for exhaustion. A request for 0 bytes therefore
    // takes 1 byte from the heap but adds 0 to the total.
    void* p = std::malloc(size ? size : 1);
    if (!p) out_of_memory();
    mem_in_use += static_cast<long>(size);
    // The peak only rises: take 100, free 40, take 30, and 90 bytes are in use while the peak
    // stays 100.
    if (mem_in_use > mem_peak) mem_peak = mem_in_use;
    return p;
}

void mem_free(void* p, std::size_t size) {
    if (!p) return;
    // No size is stored with the block, so a size other than the allocated one leaves the total
    // wrong for the rest of the run. The null return above comes first, so freeing null changes no
    // count.
    mem_in_use -= static_cast<long>(size);
    std::free(p);
}

}  // namespace base
