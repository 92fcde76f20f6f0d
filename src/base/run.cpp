// Process-wide run state and the ways a run ends: the streams are flushed
// and closed, the summary lines printed and the exit status chosen.
#include "base/run.h"

#include <cstdlib>

#include "base/console.h"
#include "base/diag.h"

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

namespace {

bool write_failure_reported = false;

bool stream_ok(FILE* f) { return !f || (std::fflush(f) == 0 && !std::ferror(f)); }

// Output is buffered, so a failed write may only show when the streams are
// flushed at the end: a run whose output was lost must not end as a success.
// Returns false (after saying so once) when any output stream failed.
bool outputs_written() {
    bool ok = stream_ok(stdout);
    for (int i = 1; i <= MAX_OUT_FILES; ++i) ok = stream_ok(out_files[i]) && ok;
    ok = stream_ok(trace_stream) && ok;
    if (!ok && !write_failure_reported) {
        write_failure_reported = true;
        std::fprintf(error_stream, " ** error **  %s \n", message_table[85]);
        std::fflush(error_stream);
    }
    return ok;
}

}  // namespace

void close_and_exit(int status) {
    if (!outputs_written()) status = 2;
    console_restore();
    if (error_stream && error_stream != stdout) std::fclose(error_stream);
    for (int i = 1; i <= MAX_OUT_FILES; ++i) {
        if (out_files[i] && out_files[i] != stdout) {
            if (std::fclose(out_files[i]) != 0) status = 2;
            out_files[i] = stdout;
        }
    }
    if (trace_stream && trace_stream != stdout && std::fclose(trace_stream) != 0) status = 2;
    std::exit(status);
}

void exit_run(int status) {
    if (verbose) std::printf("\n**** Executed: %ld statements ****\n", stmt_executed);
    std::fputc('\n', error_stream);
    if (!outputs_written() && max_severity < 4) max_severity = 4;
    int s = status > max_severity ? status : max_severity;
    if (s > 2) s = 2;
    if (s == 1) std::fputs("\n*** warnings detected ***\n", stderr);
    if (s == 2) std::fputs("\n*** errors detected ***\n", stderr);
    close_and_exit(s);
}

}  // namespace base
