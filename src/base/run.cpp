// Process-wide run state and the ways a run ends: the streams are flushed
// and closed, the summary lines printed and the exit status chosen.
#include "base/run.h"

#include <cstdlib>

#include "base/console.h"
#include "base/diag.h"
#include "base/files.h"
#include "base/outputs.h"

namespace base {

int pass_no = 0;
int max_severity = 0;
bool verbose = false;
bool trace_on = false;
FILE* trace_stream = nullptr;
FILE* error_stream = stdout;
FILE* out_files[MAX_OUT_FILES + 1] = {stdout, stdout, stdout, stdout, stdout,
                                      stdout, stdout, stdout, stdout};
int out_count = 0;
FILE* cur_output = stdout;
int out_line[MAX_OUT_FILES + 1];
int out_col[MAX_OUT_FILES + 1];
DataFile data_files[MAX_DATA_FILES + 1];
int data_count = 0;
FILE* source_file = nullptr;
char source_name[NAME_MAX_LEN + 1];
char include_path[NAME_MAX_LEN + 1];
long decl_count = 0;
long stmt_parsed = 0;
long stmt_executed = 0;
Mark main_start;
SrcPos stmt_pos;
SrcPos op_pos;

bool run_ending = false;
void (*failure_hook)(Failure) = nullptr;

namespace {

// Output is buffered: what the streams still hold is written out here, so
// that a write that fails shows before the run's last lines.
void flush_outputs() {
    out_flush(stdout);
    for (int i = 1; i <= MAX_OUT_FILES; ++i) out_flush(out_files[i]);
    out_flush(trace_stream);
    out_flush(error_stream);
}

}  // namespace

void close_and_exit(int status) {
    run_ending = true;
    // A run that ends before its outputs were settled (a fatal error on the
    // command line or while loading) empties them now, as opening did.
    OutputRole role;
    settle_outputs(role);
    flush_outputs();
    console_restore();
    for (int i = 1; i <= MAX_OUT_FILES; ++i) {
        FILE* f = out_files[i];
        if (!f || f == stdout) continue;
        for (int j = i; j <= MAX_OUT_FILES; ++j)
            if (out_files[j] == f) out_files[j] = stdout;
        out_close(f);
    }
    if (trace_stream && trace_stream != stdout) {
        FILE* f = trace_stream;
        trace_stream = stdout;
        out_close(f);
    }
    // The diagnostics stream is closed last: a failure above is still
    // reported to it.
    if (error_stream && error_stream != stdout) {
        FILE* f = error_stream;
        error_stream = stdout;
        out_close(f);
    }
    std::exit(write_failed ? 2 : status);
}

void exit_run(int status) {
    if (!run_ending) {
        run_ending = true;
        flush_outputs();
    }
    if (verbose) out_format(stdout, "\n**** Executed: %ld statements ****\n", stmt_executed);
    out_text(error_stream, "\n");
    flush_outputs();
    int s = status > max_severity ? status : max_severity;
    if (s > 2) s = 2;
    if (s == 1) out_text(stderr, "\n*** warnings detected ***\n");
    if (s == 2) out_text(stderr, "\n*** errors detected ***\n");
    close_and_exit(s);
}

}  // namespace base
