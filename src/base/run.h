// Process-wide run state and the ways a run ends.
#pragma once
#include <cstdio>
#include "base/console.h"
#include "base/position.h"

namespace base {

extern int pass_no;          // 1 while checking, 2 while executing
extern int max_severity;     // highest severity reported so far
extern bool verbose;         // -V
extern bool trace_on;        // -T
extern FILE* trace_stream;
extern FILE* error_stream;   // diagnostics; standard output unless -L

constexpr int MAX_OUT_FILES = 8;
constexpr int MAX_DATA_FILES = 8;
constexpr int NAME_MAX_LEN = 76;  // source file name and include path

extern FILE* out_files[MAX_OUT_FILES + 1];  // 0 is always standard output
extern int out_count;                       // output files named on the line
extern FILE* cur_output;                    // where equations go (stream 1)
extern int out_line[MAX_OUT_FILES + 1];     // per-stream line counters
extern int out_col[MAX_OUT_FILES + 1];      // per-stream column counters

struct DataFile {
    FILE* fp = nullptr;
    char* name = nullptr;  // a copy
    long line = 0;         // owned by the PLA reader
};
extern DataFile data_files[MAX_DATA_FILES + 1];  // 1..8 used
extern int data_count;

extern FILE* source_file;                 // opened by the command line
extern char source_name[NAME_MAX_LEN + 1];
extern char include_path[NAME_MAX_LEN + 1];

extern long decl_count;       // declarations parsed
extern long stmt_parsed;      // statements checked in pass 1
extern long stmt_executed;    // statements executed in pass 2
extern Mark main_start;       // where the main program starts in the store

// The first token of the statement in hand: the interrupt prompt names it.
extern SrcPos stmt_pos;
// Where the operator or call in hand stands; operator, conversion,
// assignment and call messages are reported there.
extern SrcPos op_pos;

// Set once exit_run or close_and_exit has begun to end the run.
extern bool run_ending;

// A program other than zarb that is built on these folders (extmin) ends
// its own way on the two failures that they meet by themselves: when set,
// failure_hook is called instead of the report, and does not return.
enum class Failure { Memory, Write };
extern void (*failure_hook)(Failure what);

// Never return.
[[noreturn]] void exit_run(int status);
[[noreturn]] void close_and_exit(int status);

// The key waiting on the console read, and the question asked when it is 'x'
// or escape; may end the run when the user answers 'y'.
void interrupt_key(const char* activity);

// Polls the console; may end the run when the user answers 'y'.
inline void check_interrupt(const char* activity) {
    if (console_key_waiting()) interrupt_key(activity);
}

}  // namespace base
