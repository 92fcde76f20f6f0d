// The run driver (first version: run state and the ways a run ends).
#include "driver/run.h"
#include <cstdlib>

namespace driver {

int pass_no = 0;
int max_severity = 0;
bool verbose = false;
bool trace_on = false;
FILE* trace_stream = nullptr;
FILE* error_stream = nullptr;
FILE* out_files[MAX_OUT_FILES + 1];
int out_count = 0;
FILE* cur_output = nullptr;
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
source::Mark main_start;

void close_and_exit(int status) {
    std::fflush(stdout);
    std::exit(status);
}

void exit_run(int status) {
    if (status < max_severity) status = max_severity;
    if (status > 2) status = 2;
    close_and_exit(status);
}

void check_interrupt(const char*) {}

void run(int, char**) { exit_run(0); }

}  // namespace driver
