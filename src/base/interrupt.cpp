// The interrupt prompt: 'x' or escape on the console stops the run for a
// question; 'y' ends it, 'n' resumes.
#include <cctype>
#include <cstdio>
#include "base/console.h"
#include "base/files.h"
#include "base/run.h"

namespace base {

void interrupt_key(const char* activity) {
    int key = console_read_key();
    if (key != 'x' && key != 27) return;

    out_flush(stdout);
    const SrcPos& at = stmt_pos;
    out_text(stderr, "\nprocessing statement located at:\n");
    out_format(stderr, "FILE   %s   ", at.seg ? at.seg->file : source_name);
    out_format(stderr, " line: %d,   col: %d\n", at.seg ? at.seg->line : 0, at.col);
    out_format(stderr, "\nprogram interrupted while %s\nQuit? (Y/N) ", activity);
    for (;;) {
        key = console_read_key();
        if (key < 0) break;  // the console is gone: go on as after 'n'
        key = std::tolower(key);
        if (key == 'y' || key == 'n') {
            out_format(stderr, "%c\n", key);
            break;
        }
    }
    if (key == 'y') exit_run(0);
    out_text(stderr, "Resuming program execution\n");
}

}  // namespace base
