// The interrupt prompt: 'x' or escape on the console stops the run for a
// question; 'y' ends it, 'n' resumes.
#include <cctype>
#include <cstdio>
#include "base/console.h"
#include "base/run.h"

namespace base {

void check_interrupt(const char* activity) {
    if (!console_key_waiting()) return;
    int key = console_read_key();
    if (key != 'x' && key != 27) return;

    std::fflush(stdout);
    const SrcPos& at = stmt_pos;
    std::fputs("\nprocessing statement located at:\n", stderr);
    std::fprintf(stderr, "FILE   %s   ", at.seg ? at.seg->file : source_name);
    std::fprintf(stderr, " line: %d,   col: %d\n", at.seg ? at.seg->line : 0, at.col);
    std::fprintf(stderr, "\nprogram interrupted while %s\nQuit? (Y/N) ", activity);
    for (;;) {
        key = console_read_key();
        if (key < 0) break;  // the console is gone: go on as after 'n'
        key = std::tolower(key);
        if (key == 'y' || key == 'n') {
            std::fprintf(stderr, "%c\n", key);
            break;
        }
    }
    if (key == 'y') exit_run(0);
    std::fputs("Resuming program execution\n", stderr);
}

}  // namespace base
