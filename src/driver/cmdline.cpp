// The command line: banner, help text, options, the source file and the
// output files.  Files are opened as soon as they are named.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "base/diag.h"
#include "base/files.h"
#include "base/run.h"
#include "driver/run.h"
#include "base/settings.h"
#include "base/mem.h"
#include "gal/device.h"
#include "sim/vcd.h"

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

void print_help() {
    out_text(stderr,
             "usage:\nzarb source-file-name [output-filenames] [options]\n"
             "[options] may appear anywhere in the line\n"
             "options list:\n"
             "-T  trace execution\n-Tname1 trace execution to file name1\n"
             "-Lname2  list error messages to file name2\n"
             "-Dname3  data input file (several may be specified)\n"
             "-Ipath\\  alternative include path\n"
             "-Mm  set default minimization level to m\n"
             "-V  Verbose\n");
}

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

void option_trace(const char* name) {
    trace_on = true;
    if (*name == '\0') {
        trace_stream = stdout;
        return;
    }
    trace_stream = is_input_file(name) ? nullptr : std::fopen(name, "w");
    if (!trace_stream) {
        out_format(error_stream, "error trying to open file %s\n", name);
        exit_run(2);
    }
}

void option_list(const char* name) {
    FILE* f = *name && !is_input_file(name) ? std::fopen(name, "w") : nullptr;
    if (!f) {
        out_format(stderr, "error trying to open file %s\n", name);
        exit_run(2);
    }
    error_stream = f;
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
    if (m < -1) {
        out_text(error_stream, "M param error\n");
        exit_run(2);
    }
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
            default:
                out_format(error_stream, "illegal option %c\n", letter);
                exit_run(2);
        }
    }
}

// "--WORD VALUE" or "--WORD=VALUE" with the word in any case: true when
// argv[i] is that option, with its value (the next argument is taken).
// Every other argument that starts with "--" is read as option letters, so
// it stays an illegal option '-'.
bool long_option(int argc, char** argv, int& i, const char* word, const char*& value) {
    const char* arg = argv[i];
    if (arg[0] != '-' || arg[1] != '-') return false;
    const char* p = arg + 2;
    for (; *word; ++word, ++p)
        if (std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
    if (*p != '\0' && *p != '=') return false;
    value = *p == '=' ? p + 1 : (i + 1 < argc ? argv[++i] : "");
    return true;
}

// True when the argument is a long option whose value is the next argument.
bool takes_next_value(const char* arg) {
    for (const char* word : {"vcd", "device", "jedec"}) {
        int i = 0;
        char* one[] = {const_cast<char*>(arg)};
        const char* value = nullptr;
        if (long_option(1, one, i, word, value)) return std::strchr(arg, '=') == nullptr;
    }
    return false;
}

// "--vcd FILE": the simulation is recorded as a value change dump.
bool vcd_option(int argc, char** argv, int& i) {
    const char* name = nullptr;
    if (!long_option(argc, argv, i, "vcd", name)) return false;
    if (!sim::vcd_open(name)) {
        std::fprintf(error_stream, "error trying to open file %s\n", name);
        exit_run(2);
    }
    return true;
}

// "--device NAME": the design is fitted to that GAL at the end of the run.
bool device_option(int argc, char** argv, int& i) {
    const char* name = nullptr;
    if (!long_option(argc, argv, i, "device", name)) return false;
    gal::Device dev;
    if (!gal::find_device(name, dev)) {
        std::fprintf(error_stream,
                     "unknown device '%s' for --device: give GAL16V8, GAL20V8, GAL22V10, "
                     "ATF16V8, ATF20V8 or ATF22V10 (a suffix such as GAL16V8D or ATF22V10C "
                     "may follow)\n",
                     name);
        exit_run(2);
    }
    device_name = name;
    return true;
}

// "--jedec FILE": the fuse map of the fit is written to FILE.
bool jedec_option(int argc, char** argv, int& i) {
    const char* name = nullptr;
    if (!long_option(argc, argv, i, "jedec", name)) return false;
    // A file that the run reads is never replaced by the fuse map.
    if (*name == '\0' || is_input_file(name)) {
        std::fprintf(error_stream, "error trying to open file %s\n", name);
        exit_run(2);
    }
    jedec_name = name;
    return true;
}

void open_source(const char* name) {
    copy_cut(source_name, name);
    source_file = open_read(source_name);
    if (!source_file) report(Msg::InputFileOpen, Severity::Fatal, nullptr);
}

void open_output(const char* name) {
    if (out_count >= MAX_OUT_FILES) report(Msg::TooManyOutputFiles, Severity::Fatal, nullptr);
    ++out_count;
    // A file that the run reads is never emptied by opening it for output.
    FILE* f = is_input_file(name) ? nullptr : std::fopen(name, "w");
    if (!f) {
        --out_count;
        report_s(name, Msg::OutputFileOpen, Severity::Fatal, nullptr);
    }
    out_files[out_count] = f;
}

// The files that the run reads, named anywhere on the line, are remembered
// before any file is opened for output, so that an output name for one of
// them is refused before it empties the file, whatever the order of the
// arguments.  The line is walked as read_command_line walks it.
void keep_input_names(int argc, char** argv) {
    bool have_source = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (takes_next_value(arg)) {
            ++i;
            continue;
        }
        if (arg[0] != '-') {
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

}  // namespace

void read_command_line(int argc, char** argv) {
    if (argc < 2) {
        print_banner();
        exit_run(0);
    }
    if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "-H") == 0) {
        print_help();
        exit_run(0);
    }
    keep_input_names(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (vcd_option(argc, argv, i) || device_option(argc, argv, i) ||
            jedec_option(argc, argv, i)) {
        } else if (arg[0] == '-') {
            read_options(arg);
        } else if (source_name[0] == '\0' && !source_file) {
            open_source(arg);
        } else {
            open_output(arg);
        }
    }
    if (!jedec_name.empty() && device_name.empty()) {
        std::fprintf(error_stream,
                     "--jedec %s needs --device NAME: say which GAL the fuse map is for "
                     "(for example --device GAL22V10)\n",
                     jedec_name.c_str());
        exit_run(2);
    }
    if (!source_file) report(Msg::MissingSourceName, Severity::Fatal, nullptr);
    cur_output = out_files[1];
}

}  // namespace driver
