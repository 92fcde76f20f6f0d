// Diagnostics (first version: prints the bare text).
#include "driver/diag.h"
#include <cstdio>
#include "driver/run.h"

namespace driver {

// Everything that prints ends in report_text, which writes one line to standard output, records
// the severity and ends the run when it is 4.
const char* const message_table[MESSAGE_COUNT] = {};

void report_text(const char* text, int severity, const source::SrcPos*) {
    // Only a higher severity is stored, so run.cpp can test max_severity once after loading and
    // once after pass 1.
    if (severity > max_severity) max_severity = severity;
    std::fprintf(stdout, "%s\n", text ? text : "");
    if (severity == 4) exit_run(2);
}
void report(int msg, int severity, const source::SrcPos* pos) {
    report_text(message_table[msg], severity, pos);
}
void report_d(long, int msg, int severity, const source::SrcPos* pos) { report(msg, severity, pos); }
void report_s(const char*, int msg, int severity, const source::SrcPos* pos) { report(msg, severity, pos); }
void report_c(char, int msg, int severity, const source::SrcPos* pos) { report(msg, severity, pos); }
void pp_report(const char* text, int severity, int) { report_text(text, severity, nullptr); }
void internal_error(int) { exit_run(2); }

}  // namespace driver
