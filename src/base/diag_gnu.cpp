// The one-line form of the reports, "FILE:LINE:COL: severity: TEXT", which
// editors and CI read: the text without its surrounding blanks, the
// expected symbols quoted, and the token or call the message is about
// named from the source text at its position.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/diag.h"
#include "base/files.h"
#include "base/run.h"

namespace base {

namespace {

constexpr int TOKEN_MAX = 40;
// The one-line form adds a token and a few words to a message text.
constexpr int GNU_TEXT_MAX = MESSAGE_TEXT_MAX + TOKEN_MAX + 32;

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
    char trimmed[MESSAGE_TEXT_MAX];
    std::snprintf(trimmed, sizeof trimmed, "%.*s", static_cast<int>(n), text);
    char token[TOKEN_MAX + 1];
    if (is_expected(msg)) {
        char quoted[MESSAGE_TEXT_MAX];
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

void print_gnu_report(int msg, const char* text, Severity severity, const SrcPos* pos) {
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

}  // namespace base
