// The preprocessor's reader: files on the include stack, line and column
// counting, nested comments, string literals with line continuation, the
// directives and the macro table.
#include "source/preproc.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include "base/diag.h"
#include "base/files.h"
#include "base/run.h"
#include "base/mem.h"
#include "source/store.h"
#include "source/tokenizer.h"

namespace source {

using base::Msg;
using base::Severity;

namespace {

constexpr int MAX_LEVEL = 7;          // include levels below the source file
constexpr int DIRECTIVE_MAX = 256;    // characters of a directive line after '#'
constexpr int WORD_MAX = 80;          // directive word, file name, macro name
constexpr int FILE_END = -2;          // end of the file on the current level

const char* const EOF_IN_COMMENT = "cannot find end of comment or string up to end of file";

struct Level {
    FILE* fp;
    const char* name;
    int include_line;  // line of the #include that opened the next level
};
Level levels[MAX_LEVEL + 1];
int level = -1;

// Position of the next character of the current file.
int line = 1;
int next_col = 1;
int end_counter = 0;

struct RawChar {
    int ch;
    int line;
    int col;
};
bool have_back = false;
RawChar back;

int comment_depth = 0;
int comment_line = 0;
bool in_string = false;
bool string_escape = false;
int string_line = 0;

int nesting = 0;     // open conditionals over all files
int skip_depth = 0;  // 0: taken; 1: innermost false; above: inside a false region

struct Macro {
    Macro* next;
    MacroBody* body;  // null after #undef
    char name[MACRO_NAME_MAX + 1];
};
Macro* macros = nullptr;
Macro* macros_tail = nullptr;

// File names that segments point to live until the process ends.
struct KeptName {
    KeptName* next;
    char text[1];
};
KeptName* kept_names = nullptr;

const char* keep_name(const char* name) {
    std::size_t n = std::strlen(name);
    auto* k = static_cast<KeptName*>(base::mem_alloc(sizeof(KeptName) + n));
    std::memcpy(k->text, name, n + 1);
    k->next = kept_names;
    kept_names = k;
    return k->text;
}

int next_tab_stop(int col) { return ((col - 1) / 8 + 1) * 8 + 1; }

// One character of the current file: 7 bits, a carriage return before a
// line end dropped.
RawChar file_char() {
    if (have_back) {
        have_back = false;
        return back;
    }
    FILE* fp = levels[level].fp;
    int c = fp ? std::fgetc(fp) : EOF;
    if (c == EOF) return {FILE_END, line, next_col};
    c &= 0x7F;
    if (c == '\r') {
        int d = std::fgetc(fp);
        if (d == '\n') {
            c = '\n';
        } else if (d != EOF) {
            std::ungetc(d, fp);
        }
    }
    RawChar r{c, line, next_col};
    if (c == '\n') {
        ++line;
        next_col = 1;
    } else if (c == '\t') {
        next_col = next_tab_stop(next_col);
    } else {
        ++next_col;
    }
    return r;
}

void unget(RawChar r) {
    have_back = true;
    back = r;
}

// The next character over all files: the end of an include file returns to
// the including file with a line end in between; past the end of the source
// file the end-of-input counter grows.
RawChar get_raw() {
    RawChar r = file_char();
    if (r.ch != FILE_END) return r;
    if (level > 0) {
        if (comment_depth > 0 || in_string) {
            pp_report(EOF_IN_COMMENT, base::Severity::Fatal, comment_depth > 0 ? comment_line : string_line);
        }
        if (levels[level].fp) std::fclose(levels[level].fp);
        levels[level].fp = nullptr;
        --level;
        int at = levels[level].include_line;
        line = at + 1;
        next_col = 1;
        return {'\n', at, 0};
    }
    ++end_counter;
    if (end_counter > 10) {
        if (comment_depth > 0 || in_string) {
            pp_report(EOF_IN_COMMENT, base::Severity::Fatal, comment_depth > 0 ? comment_line : string_line);
        } else if (nesting > 0) {
            pp_report("missing #endif to balance previous #if", base::Severity::Fatal, line);
        }
    }
    return {END_OF_INPUT, line, next_col};
}

void skip_comment(int begin_line) {
    comment_depth = 1;
    comment_line = begin_line;
    while (comment_depth > 0) {
        RawChar c = get_raw();
        if (c.ch != '/' && c.ch != '*') continue;
        RawChar n = get_raw();
        if (c.ch == '/' && n.ch == '*') {
            ++comment_depth;
        } else if (c.ch == '*' && n.ch == '/') {
            --comment_depth;
        } else {
            unget(n);
        }
    }
}

Macro* find_macro(const char* name, std::size_t len) {
    for (Macro* m = macros; m; m = m->next) {
        if (std::strlen(m->name) == len && std::memcmp(m->name, name, len) == 0) return m;
    }
    return nullptr;
}

void free_body(Macro* m) {
    if (!m->body) return;
    base::mem_free(m->body, sizeof(MacroBody) + m->body->len);
    m->body = nullptr;
}

// A directive line after the '#': its characters and where the parts lie.
struct DirectiveLine {
    char text[DIRECTIVE_MAX + 1];
    int len;
    int line;
};

// The next blank-delimited word of the line from position i on, cut to
// WORD_MAX characters; i is left behind it.
int take_word(const DirectiveLine& d, int& i, char* out) {
    while (i < d.len && (d.text[i] == ' ' || d.text[i] == '\t')) ++i;
    int n = 0;
    while (i < d.len && d.text[i] != ' ' && d.text[i] != '\t') {
        if (n < WORD_MAX) out[n++] = d.text[i];
        ++i;
    }
    out[n] = '\0';
    return n;
}

void directive_conditional(const DirectiveLine& d, int i, bool want_defined) {
    ++nesting;
    if (skip_depth > 0) {
        ++skip_depth;
        return;
    }
    char name[WORD_MAX + 1];
    if (take_word(d, i, name) == 0) {
        pp_report("missing parameters", base::Severity::ContinueChecking, d.line);
        return;
    }
    Macro* m = find_macro(name, std::strlen(name));
    bool defined = m && m->body;
    if (defined != want_defined) skip_depth = 1;
}

void directive_else(const DirectiveLine& d) {
    if (nesting == 0) {
        pp_report("#else not associated with #if", base::Severity::ContinueChecking, d.line);
    } else if (skip_depth == 0) {
        skip_depth = 1;
    } else if (skip_depth == 1) {
        skip_depth = 0;
    }
}

void directive_endif(const DirectiveLine& d) {
    if (nesting == 0) {
        pp_report("#endif not associated with #if", base::Severity::ContinueChecking, d.line);
        return;
    }
    --nesting;
    if (skip_depth > 0) --skip_depth;
}

void directive_include(const DirectiveLine& d, int i) {
    while (i < d.len && (d.text[i] == ' ' || d.text[i] == '\t')) ++i;
    if (i >= d.len || d.text[i] != '"') {
        pp_report("missing \"", base::Severity::ContinueChecking, d.line);
        return;
    }
    ++i;
    char name[WORD_MAX + 1];
    int n = 0;
    while (i < d.len && d.text[i] != '"' && n < WORD_MAX) name[n++] = d.text[i++];
    name[n] = '\0';
    if (i >= d.len || d.text[i] != '"') {
        pp_report("missing \"", base::Severity::ContinueChecking, d.line);
        return;
    }
    if (n == 0) {
        pp_report("missing file name", base::Severity::ContinueChecking, d.line);
        return;
    }
    if (level >= MAX_LEVEL) pp_report("include nesting depth exceeded limit", base::Severity::Fatal, d.line);
    levels[level].include_line = d.line;
    if (!open_include(name)) pp_report("include file open error", base::Severity::Fatal, 0);
}

void directive_define(const DirectiveLine& d, int i) {
    char name[WORD_MAX + 1];
    if (take_word(d, i, name) == 0) {
        pp_report("missing parameters", base::Severity::ContinueChecking, d.line);
        return;
    }
    if (!is_identifier(name)) {
        pp_report("illegal symbol", base::Severity::ContinueChecking, d.line);
        return;
    }
    if (is_reserved(name)) {
        pp_report("illegal use of a reserved keyword", base::Severity::ContinueChecking, d.line);
        return;
    }
    // The body: the rest of the line after the blanks and tabs behind the
    // name, as read.  Its column counts from the '#' in column 1.
    while (i < d.len && (d.text[i] == ' ' || d.text[i] == '\t')) ++i;
    int col = 2;
    for (int k = 0; k < i; ++k) col = d.text[k] == '\t' ? next_tab_stop(col) : col + 1;

    std::size_t name_len = std::strlen(name);
    Macro* m = find_macro(name, name_len);
    if (m && m->body) {
        pp_report("redefinition of symbol", base::Severity::Warning, d.line);
        free_body(m);
    }
    if (!m) {
        m = static_cast<Macro*>(base::mem_alloc(sizeof(Macro)));
        m->next = nullptr;
        m->body = nullptr;
        std::memcpy(m->name, name, name_len + 1);
        if (macros_tail) {
            macros_tail->next = m;
        } else {
            macros = m;
        }
        macros_tail = m;
    }
    auto len = static_cast<std::size_t>(d.len - i);
    auto* b = static_cast<MacroBody*>(base::mem_alloc(sizeof(MacroBody) + len));
    b->line = d.line;
    b->column = col;
    b->file = levels[level].name;
    b->len = len;
    std::memcpy(b->text, d.text + i, len);
    b->text[len] = '\0';
    m->body = b;
}

void directive_undef(const DirectiveLine& d, int i) {
    char name[WORD_MAX + 1];
    if (take_word(d, i, name) == 0) {
        pp_report("missing parameters", base::Severity::ContinueChecking, d.line);
        return;
    }
    Macro* m = find_macro(name, std::strlen(name));
    if (!m || !m->body) {
        pp_report("undefined symbol", base::Severity::ContinueChecking, d.line);
        return;
    }
    free_body(m);
}

// Reads and obeys the directive whose '#' stood in column 1 of line at.
// The line leaves only a line end in the text.
PChar directive(int at) {
    PChar result{'\n', at, 0, false, false, false};
    DirectiveLine d;
    d.len = 0;
    d.line = at;
    bool file_ended = false;
    for (;;) {
        RawChar c = file_char();
        if (c.ch == FILE_END) {
            file_ended = true;
            break;
        }
        if (c.ch == '\n') break;
        if (d.len == DIRECTIVE_MAX) {
            // pp_report discards the rest of the line (or ends the run).
            pp_report("line too long", base::Severity::AbandonStatement, at);
            return result;
        }
        d.text[d.len++] = static_cast<char>(c.ch);
    }
    d.text[d.len] = '\0';
    if (file_ended && d.len == 0) pp_report("unrecognizable statement", base::Severity::Fatal, at);

    char word[WORD_MAX + 1];
    int i = 0;
    int n = 0;
    while (i < d.len && d.text[i] != ' ' && d.text[i] != '\t') {
        if (n < WORD_MAX) word[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(d.text[i])));
        ++i;
    }
    word[n] = '\0';

    if (std::strcmp(word, "ifdef") == 0) {
        directive_conditional(d, i, true);
    } else if (std::strcmp(word, "ifndef") == 0) {
        directive_conditional(d, i, false);
    } else if (std::strcmp(word, "else") == 0) {
        directive_else(d);
    } else if (std::strcmp(word, "endif") == 0) {
        directive_endif(d);
    } else if (skip_depth > 0) {
        // every other directive is ignored inside a false region
    } else if (std::strcmp(word, "include") == 0) {
        directive_include(d, i);
    } else if (std::strcmp(word, "define") == 0) {
        directive_define(d, i);
    } else if (std::strcmp(word, "undef") == 0) {
        directive_undef(d, i);
    } else {
        pp_report("unrecognizable statement", base::Severity::ContinueChecking, at);
    }
    return result;
}

void free_macros() {
    while (macros) {
        Macro* m = macros;
        macros = m->next;
        free_body(m);
        base::mem_free(m, sizeof(Macro));
    }
    macros_tail = nullptr;
}

}  // namespace

bool is_identifier(std::string_view text) {
    if (text.empty() || text.size() > MACRO_NAME_MAX) return false;
    auto c0 = static_cast<unsigned char>(text[0]);
    if (!std::isalpha(c0) && c0 != '_' && c0 != '.') return false;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c) && c != '_' && c != '.') return false;
    }
    return true;
}

const char* reading_file_name() {
    if (level >= 0 && levels[level].name) return levels[level].name;
    return base::source_name;
}

bool open_include(const char* name) {
    ++level;
    levels[level].fp = nullptr;
    levels[level].name = keep_name(name);
    levels[level].include_line = 0;

    char path[2 * WORD_MAX + 8];
    std::snprintf(path, sizeof path, "%s", name);
    FILE* fp = base::open_read(path);
    if (!fp && base::include_path[0]) {
        std::size_t n = std::strlen(base::include_path);
        const char* sep = base::include_path[n - 1] == '/' ? "" : "/";
        std::snprintf(path, sizeof path, "%s%s%s", base::include_path, sep, name);
        fp = base::open_read(path);
    }
    if (!fp) {
        std::snprintf(path, sizeof path, "/ZARB/%s", name);
        fp = base::open_read(path);
    }
    if (!fp) return false;
    levels[level].fp = fp;
    if (base::verbose) base::out_format(stdout, "including file  %s\n", path);
    line = 1;
    next_col = 1;
    return true;
}

bool pp_discard_line() {
    for (;;) {
        RawChar c = file_char();
        if (c.ch == FILE_END) return false;
        if (c.ch == '\n') return true;
    }
}

void pp_start() {
    free_macros();
    for (Level& l : levels) l = Level{};
    level = 0;
    levels[0] = {base::source_file, base::source_name, 0};
    line = 1;
    next_col = 1;
    end_counter = 0;
    have_back = false;
    comment_depth = 0;
    in_string = false;
    string_escape = false;
    nesting = 0;
    skip_depth = 0;
    if (!open_include("zarb.def")) {
        levels[level] = Level{};
        level = 0;
    }
}

PChar pp_next() {
    bool after_comment = false;
    for (;;) {
        RawChar r = get_raw();
        bool was_in_string = in_string;
        if (r.ch == END_OF_INPUT) {
            return {END_OF_INPUT, r.line, r.col, after_comment, was_in_string, in_string};
        }
        if (in_string) {
            if (string_escape) {
                string_escape = false;
            } else if (r.ch == '\\') {
                RawChar n = get_raw();
                if (n.ch == '\n') continue;  // a line continuation: both removed
                unget(n);
                string_escape = true;
            } else if (r.ch == '"') {
                in_string = false;
            }
            return {r.ch, r.line, r.col, after_comment, true, in_string};
        }
        if (r.ch == '/') {
            RawChar n = get_raw();
            if (n.ch == '*') {
                skip_comment(r.line);
                after_comment = true;
                continue;
            }
            unget(n);
        } else if (r.ch == '"') {
            in_string = true;
            string_escape = false;
            string_line = r.line;
        } else if (r.ch == '#' && r.col == 1) {
            PChar p = directive(r.line);
            p.after_comment = after_comment;
            return p;
        }
        return {r.ch, r.line, r.col, after_comment, false, in_string};
    }
}

int pp_end_counter() { return end_counter; }
int pp_skip_depth() { return skip_depth; }
bool pp_has_macros() { return macros != nullptr; }

const MacroBody* pp_find_macro(const char* name, std::size_t len) {
    Macro* m = find_macro(name, len);
    return m ? m->body : nullptr;
}

void pp_finish() {
    free_macros();
    levels[0] = Level{};  // the source file stays the driver's
    level = -1;
}

// A preprocessor message: its text with the line of the file being read.
void pp_report(const char* text, Severity severity, int line) {
    int recorded = severity == Severity::Warning ? 1 : 2;
    if (recorded > base::max_severity) base::max_severity = recorded;
    if (base::diag_format == base::DiagFormat::Gnu) {
        base::print_gnu_line(reading_file_name(), line, severity, text);
    } else {
        base::note_file(reading_file_name(), "file   %s :\n");
        if (severity != Severity::Warning) {
            base::out_format(base::error_stream, "** error **  line: %d   %s\n", line, text);
        } else {
            base::out_format(base::error_stream, "**warning**  line: %d   %s\n", line, text);
        }
    }
    if (severity == Severity::Fatal) base::exit_run(2);
    if (severity == Severity::AbandonStatement && !pp_discard_line()) base::exit_run(2);
}


}  // namespace source
