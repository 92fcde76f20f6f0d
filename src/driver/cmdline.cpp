// The command line: banner, help text, options, option words, the source
// file and the output files.  Files are opened as soon as they are named;
// output files are emptied once the sources are loaded (settle_outputs).
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include "base/diag.h"
#include "base/lint.h"
#include "base/files.h"
#include "base/outputs.h"
#include "base/run.h"
#include "base/settings.h"
#include "base/mem.h"
#include "driver/option_words.h"
#include "driver/run.h"
#include "netlist/netlist.h"

namespace driver {

using namespace base;

std::string device_name;
std::string jedec_name;

namespace {

void print_banner() {
    out_text(stderr,
             "   ZARB        version 2.04\n"
             "   a compiler and interpreter for Boolean logic design\n"
             "   usage: zarb source-file-name [output-filenames] [options]\n"
             "\nTo get a list of run time options, type:\nZARB -H\n");
}

const char HELP_TEXT[] =
             "usage:\nzarb source-file-name [output-filenames] [options]\n"
             "[options] may appear anywhere in the line\n"
             "options list:\n"
             "-T  trace execution\n-Tname1 trace execution to file name1\n"
             "-Lname2  list error messages to file name2\n"
             "-Dname3  data input file (several may be specified)\n"
             "-Ipath\\  alternative include path\n"
             "-Mm  set default minimization level to m\n"
             "-V  Verbose\n";

void print_help() { out_text(stderr, HELP_TEXT); }

// Copies at most NAME_MAX_LEN characters of text.
void copy_cut(char* dest, const char* text) {
    std::strncpy(dest, text, NAME_MAX_LEN);
    dest[NAME_MAX_LEN] = '\0';
}

char* copy_name(const char* name) {
    std::size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(base::mem_alloc(n));
    std::memcpy(copy, name, n);
    return copy;
}

}  // namespace

void command_line_error(FILE* stream, const char* text) {
    if (diag_format == DiagFormat::Gnu) {
        FILE* keep = error_stream;
        error_stream = stream;
        print_gnu_line(nullptr, 0, Severity::AbandonStatement, text);
        error_stream = keep;
    } else {
        out_format(stream, "%s\n", text);
    }
    exit_run(2);
}

void cannot_open(FILE* stream, const char* name) {
    command_line_error(stream, (std::string("error trying to open file ") + name).c_str());
}

namespace {

void option_trace(const char* name) {
    trace_on = true;
    if (*name == '\0') {
        trace_stream = stdout;
        return;
    }
    trace_stream = open_output(name, OutputRole::Trace);
    if (!trace_stream) cannot_open(error_stream, name);
}

void option_list(const char* name) {
    if (!open_list_output(name)) cannot_open(stderr, name);
}

void option_data(const char* name) {
    if (data_count >= MAX_DATA_FILES) report(Msg::TooManyDataFiles, Severity::Fatal, nullptr);
    FILE* f = *name ? open_read(name) : nullptr;
    if (!f) report_s(name, Msg::DataFileOpen, Severity::Fatal, nullptr);
    ++data_count;
    data_files[data_count].fp = f;
    data_files[data_count].name = copy_name(name);
    data_files[data_count].line = 0;
}

void option_minlevel(const char* text) {
    char* end = nullptr;
    long m = std::strtol(text, &end, 10);
    if (end == text) return;  // no integer: the setting keeps its value
    if (m < -1) command_line_error(error_stream, "M param error");
    settings::default_minlevel = m > 62 ? 62 : static_cast<int>(m);
}

// One argument that starts with '-': a run of option letters.
void read_options(const char* arg) {
    for (const char* p = arg + 1; *p; ++p) {
        char letter = *p;
        const char* value = p + 1;
        switch (std::toupper(static_cast<unsigned char>(letter))) {
            case 'V': verbose = true; continue;
            case 'T': option_trace(value); return;
            case 'L': option_list(value); return;
            case 'D': option_data(value); return;
            case 'I': copy_cut(include_path, value); return;
            case 'M': option_minlevel(value); return;
            default: {
                char text[] = "illegal option ?";
                text[sizeof text - 2] = letter;
                command_line_error(error_stream, text);
            }
        }
    }
}

void open_source(const char* name) {
    copy_cut(source_name, name);
    source_file = open_read(source_name);
    if (source_file) return;
    if (std::strlen(name) > NAME_MAX_LEN) {
        // The name was cut before it was opened: say so, since the file that
        // was not found is one nobody named.
        out_format(error_stream,
                   "source file name longer than %d characters (cut to %s)\n"
                   "run zarb from the source's directory or give a shorter path\n",
                   NAME_MAX_LEN, source_name);
    }
    report(Msg::InputFileOpen, Severity::Fatal, nullptr);
}

void open_output_file(const char* name) {
    if (out_count >= MAX_OUT_FILES) report(Msg::TooManyOutputFiles, Severity::Fatal, nullptr);
    ++out_count;
    // A file that the run reads is never emptied by opening it for output,
    // nor is a file named twice for output.
    FILE* f = open_output(name, OutputRole::Equations);
    if (!f) {
        --out_count;
        report_s(name, Msg::OutputFileOpen, Severity::Fatal, nullptr);
    }
    out_files[out_count] = f;
}

// One argument of the command line, as every walk over it reads it.
struct Argument {
    enum Kind { Word, Letters, Name } kind;
    const OptionWord* word;  // Word: the option word
    const char* value;       // Word: its value ("" when it takes none)
};

// Reads the argument at i; an option word that takes a value as the next
// argument moves i past it.
Argument read_argument(int argc, char** argv, int& i) {
    const char* arg = argv[i];
    if (arg[0] == '-' && arg[1] == '-') {
        for (int k = 0; k < option_word_count; ++k) {
            const OptionWord& w = option_words[k];
            const char* p = arg + 2;
            const char* q = w.word;
            for (; *q; ++q, ++p)
                if (std::tolower(static_cast<unsigned char>(*p)) != *q) break;
            if (*q || (*p != '\0' && *p != '=')) continue;
            if (*p == '=') return {Argument::Word, &w, p + 1};
            if (!w.value_name) return {Argument::Word, &w, ""};
            return {Argument::Word, &w, i + 1 < argc ? argv[++i] : ""};
        }
    }
    if (arg[0] == '-') return {Argument::Letters, nullptr, nullptr};
    return {Argument::Name, nullptr, nullptr};
}

// The files that the run reads, named anywhere on the line, are remembered
// before any file is opened for output, so that an output name for one of
// them is refused before it empties the file, whatever the order of the
// arguments.  The line is walked as read_command_line walks it.
void keep_input_names(int argc, char** argv) {
    bool have_source = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        Argument a = read_argument(argc, argv, i);
        if (a.kind == Argument::Word) continue;
        if (a.kind == Argument::Name) {
            if (!have_source) {
                char name[NAME_MAX_LEN + 1];
                copy_cut(name, arg);
                keep_input_identity(name);
                have_source = true;
            }
            continue;
        }
        for (const char* p = arg + 1; *p; ++p) {
            char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            if (letter == 'V') continue;
            if (letter == 'D') keep_input_identity(p + 1);
            break;
        }
    }
}

// --help and --version end the run before anything is opened, wherever they
// stand (but as the value of another option word).
void answer_help_and_version(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        Argument a = read_argument(argc, argv, i);
        if (a.kind != Argument::Word || a.word->when != OptionWord::EndsRun) continue;
        a.word->apply(a.value);
        close_and_exit(0);
    }
}

// The words that shape the messages (--diagnostics, --lint) act before every
// other argument, so that the messages about the command line itself come in
// the form asked for.
void apply_early_words(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        Argument a = read_argument(argc, argv, i);
        if (a.kind == Argument::Word && a.word->when == OptionWord::Early) a.word->apply(a.value);
    }
}

}  // namespace

void print_long_help() {
    out_text(stdout, HELP_TEXT);
    out_text(stdout, "option words (two dashes, any letter case; a value follows as the next\n"
                     "argument or after '='):\n");
    for (int k = 0; k < option_word_count; ++k) {
        const OptionWord& w = option_words[k];
        char left[40];
        std::snprintf(left, sizeof left, "--%s%s%s", w.word, w.value_name ? " " : "",
                      w.value_name ? w.value_name : "");
        out_format(stdout, "%-24s %s\n", left, w.help);
    }
}

void read_command_line(int argc, char** argv) {
    if (argc < 2) {
        print_banner();
        exit_run(0);
    }
    if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "-H") == 0) {
        print_help();
        exit_run(0);
    }
    answer_help_and_version(argc, argv);
    apply_early_words(argc, argv);
    keep_input_names(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        Argument a = read_argument(argc, argv, i);
        if (a.kind == Argument::Word) {
            if (a.word->when == OptionWord::InOrder) a.word->apply(a.value);
        } else if (a.kind == Argument::Letters) {
            read_options(arg);
        } else if (source_name[0] == '\0' && !source_file) {
            open_source(arg);
        } else {
            open_output_file(arg);
        }
    }
    if (!jedec_name.empty() && device_name.empty()) {
        std::string text = "--jedec " + jedec_name +
                           " needs --device NAME: say which GAL the fuse map is for "
                           "(for example --device GAL22V10)";
        command_line_error(error_stream, text.c_str());
    }
    netlist::check_requests();
    if (!source_file) report(Msg::MissingSourceName, Severity::Fatal, nullptr);
    cur_output = out_files[1];
}

}  // namespace driver
