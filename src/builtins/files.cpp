// File, string and run-control built-ins.
#include "builtins/files.h"

#include <cstdio>
#include <cstring>

#include "base/files.h"
#include "base/diag.h"
#include "base/mem.h"
#include "base/run.h"
#include "builtins/values.h"
#include "builtins/writer.h"

namespace builtins {

using base::Msg;
using base::Severity;
using cells::Cell;

namespace {

// A file number 1..8 (argument 0); false after message 80.
bool file_number(const ArgFrame& f, int* n) {
    *n = int_arg(f, 0);
    if (*n >= 1 && *n <= base::MAX_OUT_FILES) return true;
    base::report(Msg::IllegalArgumentValue, Severity::AbandonStatement, &f.arg_pos[0]);
    return false;
}

// Output stream n goes back to standard output; what was written to its
// file must have reached it.
void close_stream(int n) {
    FILE* f = base::out_files[n];
    base::out_files[n] = stdout;
    if (f != stdout) base::out_close(f);
}

char* copy_name(const char* name) {
    std::size_t size = std::strlen(name) + 1;
    auto* copy = static_cast<char*>(base::mem_alloc(size));
    std::memcpy(copy, name, size);
    return copy;
}

// While checking, a $v(code) argument stands for a variable that is not
// known yet (it is no string): there is nothing to measure or compare.
bool strings_known(const ArgFrame& f) {
    for (int i = 0; i < f.nargs; ++i)
        if (f.args[i]->type != cells::VT_STRING) return false;
    return true;
}

}  // namespace

Cell* builtin_open_outfile(ArgFrame& f) {
    int n;
    if (!file_number(f, &n)) return nullptr;
    const char* name = arg_text(f, 1);
    close_stream(n);
    base::out_col[n] = 0;
    base::out_line[n] = 0;
    if (*name) {
        // A file that the run reads is never emptied by opening it for output.
        FILE* file = base::is_input_file(name) ? nullptr : std::fopen(name, "w");
        if (!file) base::report_s(name, Msg::OutputFileOpen, Severity::ContinueChecking, &f.arg_pos[1]);
        else base::out_files[n] = file;
    }
    base::cur_output = base::out_files[EQUATION_STREAM];
    return int_value(0);
}

Cell* builtin_open_inpfile(ArgFrame& f) {
    int n;
    if (!file_number(f, &n)) return nullptr;
    const char* name = arg_text(f, 1);
    base::DataFile& d = base::data_files[n];
    if (d.name) base::mem_free(d.name, std::strlen(d.name) + 1);
    d.name = copy_name(name);
    d.line = 0;
    if (d.fp) std::fclose(d.fp);
    d.fp = *name ? base::open_read(name) : nullptr;
    if (!d.fp) base::report_s(name, Msg::DataFileOpen, Severity::ContinueChecking, &f.arg_pos[1]);
    return int_value(0);
}

Cell* builtin_fileinfo(ArgFrame& f) {
    std::int32_t n = int_arg(f, 0);
    if (n < 0 || n >= STREAM_COUNT) return int_value(2);
    *f.args[1]->ip = base::out_col[n];
    *f.args[2]->ip = base::out_line[n];
    return int_value(n >= 1 && n <= base::out_count);
}

Cell* builtin_strlen(ArgFrame& f) {
    if (!strings_known(f)) return int_value(0);
    return int_value(static_cast<std::int32_t>(std::strlen(arg_text(f, 0))));
}

Cell* builtin_strcmp(ArgFrame& f) {
    if (!strings_known(f)) return int_value(0);
    if (text_too_long(f.args[0]) || text_too_long(f.args[1])) {
        base::report(Msg::StringSizeLimit, Severity::AbandonStatement, &base::op_pos);
        return nullptr;
    }
    int r = std::strcmp(arg_text(f, 0), arg_text(f, 1));
    return int_value(r < 0 ? -1 : r > 0);
}

// s is left as it was when the texts do not fit together.
Cell* builtin_strcat(ArgFrame& f) {
    Cell* s = f.args[0];
    std::size_t ls = std::strlen(arg_text(f, 0));
    std::size_t lt = std::strlen(arg_text(f, 1));
    if (text_too_long(s) || text_too_long(f.args[1]) || ls + lt > logic::TEXT_BLOCK_CHARS) {
        base::report(Msg::StringSizeLimit, Severity::AbandonStatement, &f.arg_pos[0]);
        return nullptr;
    }
    std::memmove(logic::block_text(s->text) + ls, arg_text(f, 1), lt + 1);
    return int_value(0);
}

Cell* builtin_getvarname(ArgFrame& f) {
    char name[PRINT_NAME_MAX + 1];
    var_print_name(f.args[0], name);
    return string_value(name);
}

Cell* builtin_length(ArgFrame& f) {
    char name[PRINT_NAME_MAX + 1];
    var_print_name(f.args[0], name);
    return int_value(static_cast<std::int32_t>(std::strlen(name)));
}

// Mode 1 cuts the extension: the last "." of the file's own name.  The
// name is searched from its end, and a directory separator ("/", or a
// backslash) ends the search.
Cell* builtin_get_source_name(ArgFrame& f) {
    std::int32_t mode = int_arg(f, 0);
    if (mode != 0 && mode != 1) {
        base::report(Msg::IllegalArgumentValue, Severity::AbandonStatement, &f.arg_pos[0]);
        return nullptr;
    }
    char name[base::NAME_MAX_LEN + 1];
    std::memcpy(name, base::source_name, sizeof name);
    for (std::size_t i = std::strlen(name); mode == 1 && i-- > 0;) {
        if (name[i] == '/' || name[i] == '\\') break;
        if (name[i] == '.') {
            name[i] = '\0';
            break;
        }
    }
    return string_value(name);
}

// Ends the run with the status the program asks for, without the summary
// lines of an ordinary end.  A status is one byte: a code outside 0..255
// ends with 255, so that no request for failure reads as success.
Cell* builtin_exit(ArgFrame& f) {
    std::int32_t code = int_arg(f, 0);
    base::close_and_exit(code >= 0 && code <= 255 ? code : 255);
}

}  // namespace builtins
