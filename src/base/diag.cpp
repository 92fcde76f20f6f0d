// The report operations: message texts with their place in the source, the
// highest severity seen, and what each severity does to the run.
#include "base/diag.h"
#include <cstdint>
#include <cstdio>
#include <cstring>
#include "base/files.h"
#include "base/run.h"

namespace base {

char last_file_printed[LAST_FILE_MAX + 1];
DiagFormat diag_format = DiagFormat::Zarb;

void (*skip_statement_hook)() = nullptr;

void note_file(const char* name, const char* format) {
    if (std::strcmp(name, last_file_printed) == 0) return;
    std::snprintf(last_file_printed, sizeof last_file_printed, "%s", name);
    out_format(error_stream, format, name);
}

namespace {

constexpr int FORMAT_BUF = MESSAGE_TEXT_MAX;

// Where a message's text has its single conversion: the text before it, the
// conversion letters and the text after it.
struct Conversion {
    std::size_t at = 0;      // offset of '%'
    std::size_t len = 0;     // length of the conversion, 0 when there is none
    char kind = 0;           // 'c', 'd', 's' or 'x'
    bool is_long = false;
};

Conversion find_conversion(const char* text) {
    Conversion cv;
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        const char* q = p + 1;
        if (*q == 'l') { cv.is_long = true; ++q; }
        if (*q == 'c' || *q == 'd' || *q == 's' || *q == 'x') {
            cv.at = static_cast<std::size_t>(p - text);
            cv.len = static_cast<std::size_t>(q - p) + 1;
            cv.kind = *q;
            return cv;
        }
        cv.is_long = false;
    }
    return cv;
}

void report_message(int msg, const char* text, Severity severity, const SrcPos* pos);

// Fills the conversion of the message text with the already formatted
// argument and passes the result on.
void report_formatted(Msg msg, const char* arg, Severity severity, const SrcPos* pos) {
    const char* text = message_table[static_cast<int>(msg)];
    Conversion cv = find_conversion(text);
    char buf[FORMAT_BUF];
    if (cv.len == 0) {
        std::snprintf(buf, sizeof buf, "%s", text);
    } else {
        std::snprintf(buf, sizeof buf, "%.*s%s%s", static_cast<int>(cv.at), text, arg,
                      text + cv.at + cv.len);
    }
    report_message(static_cast<int>(msg), buf, severity, pos);
}

// zarb's own form: the file line when the file changes, then the position
// line (for text from a macro, the place of its use and then the place in
// the body).
void print_zarb(const char* text, Severity severity, const SrcPos* pos) {
    const char* label = severity == Severity::Warning ? "warning" : " error ";
    const Segment* seg = pos ? pos->seg : nullptr;
    int col = pos ? pos->col : 0;
    if (!seg) {
        // No text has been read yet (an empty store): no file or line to name.
        out_format(error_stream, " **%s** line: %3d  col: %3d   %s\n", label, 0, col, text);
    } else if (!seg->origin) {
        note_file(seg->file, "*** file:  %s \n");
        out_format(error_stream, " **%s** line: %3d  col: %3d   %s\n", label, seg->line, col,
                     text);
    } else {
        const MacroOrigin* o = seg->origin;
        note_file(o->file, "*** file:  %s \n");
        out_format(error_stream, " **%s** line: %3d  col: %3d\n", label, o->line, o->column);
        if (std::strcmp(last_file_printed, seg->file) != 0) {
            out_format(error_stream, "     (%s   line: %3d  col: %3d)    %s\n", seg->file,
                         seg->line, col, text);
        } else {
            out_format(error_stream, "     (line: %3d  col: %3d)    %s\n", seg->line, col, text);
        }
    }
}

// Every report ends here: msg is the message number, or -1 for a text
// given as it is.
void report_message(int msg, const char* text, Severity severity, const SrcPos* pos) {
    if (severity == Severity::Fatal && diag_format == DiagFormat::Zarb) {
        print_fatal(text);
        exit_run(2);
    }
    const int level = static_cast<int>(severity);
    if (level > max_severity) max_severity = level;
    if (diag_format == DiagFormat::Gnu)
        print_gnu_report(msg, text, severity, pos);
    else
        print_zarb(text, severity, pos);
    if (severity == Severity::Fatal) exit_run(2);
    if (severity == Severity::Warning) return;
    if (pass_no == 2) exit_run(2);
    if (severity == Severity::AbandonStatement && skip_statement_hook) skip_statement_hook();
}

}  // namespace

void report_text(const char* text, Severity severity, const SrcPos* pos) {
    report_message(-1, text, severity, pos);
}

void print_fatal(const char* text) {
    const int level = static_cast<int>(Severity::Fatal);
    if (level > max_severity) max_severity = level;
    if (diag_format == DiagFormat::Gnu) {
        print_gnu_report(-1, text, Severity::Fatal, nullptr);
        return;
    }
    out_format(error_stream, " ** error **  %s \n", text);
}

void report(Msg msg, Severity severity, const SrcPos* pos) {
    report_message(static_cast<int>(msg), message_table[static_cast<int>(msg)], severity, pos);
}

void report_d(long value, Msg msg, Severity severity, const SrcPos* pos) {
    // The value is a 32-bit integer; %lx shows its 32 bits.
    auto v = static_cast<std::int32_t>(value);
    char arg[24];
    if (find_conversion(message_table[static_cast<int>(msg)]).kind == 'x') {
        std::snprintf(arg, sizeof arg, "%lx",
                      static_cast<unsigned long>(static_cast<std::uint32_t>(v)));
    } else {
        std::snprintf(arg, sizeof arg, "%ld", static_cast<long>(v));
    }
    report_formatted(msg, arg, severity, pos);
}

void report_s(const char* text, Msg msg, Severity severity, const SrcPos* pos) {
    report_formatted(msg, text ? text : "", severity, pos);
}

void report_c(char c, Msg msg, Severity severity, const SrcPos* pos) {
    char arg[2] = {c, '\0'};
    report_formatted(msg, arg, severity, pos);
}

void internal_error(int number) {
    if (diag_format == DiagFormat::Gnu) {
        out_format(error_stream, "zarb: error: internal error no. %d, execution aborted\n", number);
        exit_run(2);
    }
    out_format(error_stream, "\n ** internal error no. %5d ** execution aborted **\n", number);
    exit_run(2);
}

}  // namespace base
