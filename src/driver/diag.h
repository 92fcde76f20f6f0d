// Numbered diagnostics and their report formats.
#pragma once
#include "source/store.h"

namespace driver {

constexpr int MESSAGE_COUNT = 109;
extern const char* const message_table[MESSAGE_COUNT];

// The file named by the last "file" line printed, shared by report_text and
// pp_report; a file line is printed only when a message's file differs.
constexpr int LAST_FILE_MAX = 80;
extern char last_file_printed[LAST_FILE_MAX + 1];

// Severity: 1 warning, 2 error that abandons the statement in pass 1,
// 3 error that lets checking go on in place, 4 fatal (no position needed).
void report(int msg, int severity, const source::SrcPos* pos);
void report_d(long value, int msg, int severity, const source::SrcPos* pos);
void report_s(const char* text, int msg, int severity, const source::SrcPos* pos);
void report_c(char c, int msg, int severity, const source::SrcPos* pos);
void report_text(const char* text, int severity, const source::SrcPos* pos);

// Preprocessor messages: plain texts with a line number of the file being read.
void pp_report(const char* text, int severity, int line);

[[noreturn]] void internal_error(int number);

}  // namespace driver
