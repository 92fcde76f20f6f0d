// The report operations: message texts with their place in the source, the
// highest severity seen, and what each severity does to the run.
#include "base/diag.h"
#include <cctype>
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

constexpr int FORMAT_BUF = 128;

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

// ---- The one-line form ----

constexpr int TOKEN_MAX = 40;
// A message text is at most FORMAT_BUF characters; the one-line form adds a
// token and a few words.
constexpr int GNU_TEXT_MAX = FORMAT_BUF + TOKEN_MAX + 32;

bool is_word_char(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

// The source text of the line a position lies on, and the offset of the
// position in it; false when the position is not inside the text.
bool text_at(const SrcPos* pos, const char*& text, int& len, int& off) {
    if (!pos || !pos->seg) return false;
    text = pos->seg->text;
    len = pos->seg->len;
    off = pos->col - pos->seg->column;
    return text && off >= 0 && off < len;
}

// The token that starts at a position: a name, keyword or number, or one
// other character.  Empty when the position is past the text of its line.
void token_at(const SrcPos* pos, char* token) {
    token[0] = '\0';
    const char* text;
    int len, off;
    if (!text_at(pos, text, len, off) || std::isspace(static_cast<unsigned char>(text[off]))) return;
    int end = off + 1;
    if (is_word_char(text[off]) || (text[off] == '.' && end < len && is_word_char(text[end])))
        while (end < len && is_word_char(text[end])) ++end;
    std::snprintf(token, TOKEN_MAX + 1, "%.*s", end - off, text + off);
}

// The name of the call whose argument list holds a position: the word
// before the innermost '(' that is still open there.
void call_name_at(const SrcPos* pos, char* name) {
    name[0] = '\0';
    const char* text;
    int len, off;
    if (!text_at(pos, text, len, off)) return;
    int depth = 0;
    int i = off - 1;
    for (; i >= 0; --i) {
        if (text[i] == ')') ++depth;
        if (text[i] == '(' && depth-- == 0) break;
    }
    if (i < 0) return;
    while (i > 0 && text[i - 1] == ' ') --i;
    int end = i;
    while (i > 0 && is_word_char(text[i - 1])) --i;
    if (i < end) std::snprintf(name, TOKEN_MAX + 1, "%.*s", end - i, text + i);
}

// Messages about the token at their position, which the one-line form
// names after the text.
bool names_token(int msg) {
    switch (static_cast<Msg>(msg)) {
        case Msg::ReservedKeyword: case Msg::DuplicateSymbol: case Msg::NonExistingParameter:
        case Msg::SymbolUsedAsParameter: case Msg::IllegalExpression:
        case Msg::UndefinedVariable: case Msg::IllegalReference: case Msg::UnexpectedCharacter:
        case Msg::NumberTooLarge: case Msg::IllegalSymbol: case Msg::FunctionNameReference:
        case Msg::ArrayReference: case Msg::UnrecognizableStatement:
        case Msg::UnknownParameter: case Msg::NotSimpleInteger: case Msg::NotAFunction:
        case Msg::RecursiveCall: case Msg::DuplicateParameter: case Msg::ParameterNotDeclared:
        case Msg::IllegalType: case Msg::UndefinedFunction: case Msg::IllegalCharConstant:
        case Msg::IllegalMacroUse:
            return true;
        default:
            return false;
    }
}

bool names_call(int msg) {
    return msg == static_cast<int>(Msg::ParameterCount) ||
           msg == static_cast<int>(Msg::TooManyParameters);
}

bool is_expected(int msg) {
    return msg == static_cast<int>(Msg::CharExpected) ||
           msg == static_cast<int>(Msg::CommaOrParenExpected) ||
           msg == static_cast<int>(Msg::CommaOrSemicolonExpected) ||
           msg == static_cast<int>(Msg::CommaOrBracketExpected);
}

// "X or Y expected" with every expected symbol quoted.
void quote_expected(const char* text, char* out, std::size_t size) {
    std::size_t n = 0;
    auto add = [&](const char* s, std::size_t len) {
        for (std::size_t k = 0; k < len && n + 1 < size; ++k) out[n++] = s[k];
    };
    const char* p = text;
    while (*p) {
        while (*p == ' ') ++p;
        const char* w = p;
        while (*p && *p != ' ') ++p;
        auto len = static_cast<std::size_t>(p - w);
        if (len == 0) break;
        if (n) add(" ", 1);
        bool plain = (len == 2 && std::strncmp(w, "or", 2) == 0) ||
                     (len == 8 && std::strncmp(w, "expected", 8) == 0);
        if (!plain) add("'", 1);
        add(w, len);
        if (!plain) add("'", 1);
    }
    out[n] = '\0';
}

// The text of a message as the one-line form writes it: without the
// blanks and newline around it, with the expected symbols quoted and the
// token or the call it is about named.
void gnu_text(int msg, const char* text, const SrcPos* pos, char* out) {
    while (*text == ' ') ++text;
    std::size_t n = std::strlen(text);
    while (n && (text[n - 1] == ' ' || text[n - 1] == '\n')) --n;
    char trimmed[FORMAT_BUF];
    std::snprintf(trimmed, sizeof trimmed, "%.*s", static_cast<int>(n), text);
    char token[TOKEN_MAX + 1];
    if (is_expected(msg)) {
        char quoted[FORMAT_BUF];
        quote_expected(trimmed, quoted, sizeof quoted);
        token_at(pos, token);
        if (token[0])
            std::snprintf(out, GNU_TEXT_MAX, "%s before '%s'", quoted, token);
        else
            std::snprintf(out, GNU_TEXT_MAX, "%s", quoted);
        return;
    }
    token[0] = '\0';
    if (names_token(msg)) token_at(pos, token);
    if (names_call(msg)) {
        call_name_at(pos, token);
        if (token[0]) {
            std::snprintf(out, GNU_TEXT_MAX, "%s in call of '%s'", trimmed, token);
            return;
        }
    }
    if (token[0])
        std::snprintf(out, GNU_TEXT_MAX, "%s '%s'", trimmed, token);
    else
        std::snprintf(out, GNU_TEXT_MAX, "%s", trimmed);
}

const char* gnu_label(Severity severity) {
    return severity == Severity::Warning ? "warning" : "error";
}

void print_gnu(int msg, const char* text, Severity severity, const SrcPos* pos) {
    char line[GNU_TEXT_MAX];
    gnu_text(msg, text, pos, line);
    const Segment* seg = pos ? pos->seg : nullptr;
    if (!seg) {
        print_gnu_line(severity == Severity::Fatal && msg != static_cast<int>(Msg::InputFileOpen)
                           ? nullptr
                           : source_name,
                       0, severity, line);
    } else if (!seg->origin) {
        out_format(error_stream, "%s:%d:%d: %s: %s\n", seg->file, seg->line, pos->col,
                   gnu_label(severity), line);
    } else {
        const MacroOrigin* o = seg->origin;
        out_format(error_stream, "%s:%d:%d: %s: %s (in the macro text at %s:%d:%d)\n", o->file,
                   o->line, o->column, gnu_label(severity), line, seg->file, seg->line, pos->col);
    }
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
        print_gnu(msg, text, severity, pos);
    else
        print_zarb(text, severity, pos);
    if (severity == Severity::Fatal) exit_run(2);
    if (severity == Severity::Warning) return;
    if (pass_no == 2) exit_run(2);
    if (severity == Severity::AbandonStatement && skip_statement_hook) skip_statement_hook();
}

}  // namespace

void print_gnu_line(const char* file, int line, Severity severity, const char* text) {
    if (!file || !*file) {
        out_format(error_stream, "zarb: %s: %s\n", gnu_label(severity), text);
    } else if (line <= 0) {
        out_format(error_stream, "%s: %s: %s\n", file, gnu_label(severity), text);
    } else {
        out_format(error_stream, "%s:%d: %s: %s\n", file, line, gnu_label(severity), text);
    }
}

void report_text(const char* text, Severity severity, const SrcPos* pos) {
    report_message(-1, text, severity, pos);
}

void print_fatal(const char* text) {
    const int level = static_cast<int>(Severity::Fatal);
    if (level > max_severity) max_severity = level;
    if (diag_format == DiagFormat::Gnu) {
        char line[GNU_TEXT_MAX];
        gnu_text(-1, text, nullptr, line);
        print_gnu_line(nullptr, 0, Severity::Fatal, line);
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
