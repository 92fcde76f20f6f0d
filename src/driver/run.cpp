// The run driver: start-up, loading, the two passes over the source store,
// the end-of-run checks and the ways a run ends.
#include "driver/run.h"
#include "builtins/settings.h"
#include <cstdlib>
#include <cstring>
#include "driver/console.h"
#include "driver/diag.h"
#include "interp/cell.h"
#include "interp/cond.h"
#include "interp/func.h"
#include "interp/stmt.h"
#include "logic/bf.h"
#include "logic/mem.h"
#include "minimize/minimize.h"
#include "source/tokenizer.h"
#include "symbols/decl.h"
#include "symbols/symtab.h"

namespace driver {

int pass_no = 0;
int max_severity = 0;
bool verbose = false;
bool trace_on = false;
FILE* trace_stream = nullptr;
FILE* error_stream = stdout;
FILE* out_files[MAX_OUT_FILES + 1] = {stdout, stdout, stdout, stdout, stdout,
                                      stdout, stdout, stdout, stdout};
int out_count = 0;
FILE* cur_output = stdout;
int out_line[MAX_OUT_FILES + 1];
int out_col[MAX_OUT_FILES + 1];
DataFile data_files[MAX_DATA_FILES + 1];
int data_count = 0;
FILE* source_file = nullptr;
char source_name[NAME_MAX_LEN + 1];
char include_path[NAME_MAX_LEN + 1];
long decl_count = 0;
long stmt_parsed = 0;
long stmt_executed = 0;
source::Mark main_start;

namespace {

// The four live-object counters as they stood after the declarations.
struct Counters {
    long nodes, cells, functions, blocks;
};
Counters snapshot;

Counters live_counters() {
    return {interp::live_nodes, interp::live_cells, logic::live_functions, logic::live_blocks};
}

void verbose_line(const char* text) {
    if (verbose) std::fputs(text, stdout);
}

bool token_is_end() { return std::strcmp(source::token, "end") == 0; }

void load() {
    verbose_line("reading input file(s)\n");
    source::load_source();
    if (max_severity > 1) exit_run(1);
}

void pass1() {
    source::rewind_source();
    pass_no = 1;
    logic::nwords = logic::MAX_NWORDS;

    logic::bf_init();
    // The minimizer's working list (the scratch cube and the hazard set),
    // between the Boolean engine and the interpreter.
    minimize::minimize_init();
    interp::interp_init();
    symbols::init_numbering();
    symbols::init_symbols();

    verbose_line("\n**** starting pass 1 - syntax check ****\n");
    verbose_line("\n**** checking syntax of declarations ****\n");
    do {
        while (symbols::declaration_statement() == 0) {
        }
    } while (symbols::attribute_statement() == 0);
    symbols::build_variable_lists();
    snapshot = live_counters();

    source::next_token();
    logic::nwords = (symbols::num_vars + 31) / 32;
    if (logic::nwords < 1) logic::nwords = 1;
    logic::cubes_per_block = logic::MAX_NWORDS / logic::nwords;
    logic::active_vars = symbols::num_vars;
    main_start = source::tok_mark;
    source::seek_source(main_start);
    source::next_token();

    verbose_line("\n**** checking syntax of main program ****\n");
    while (!token_is_end()) {
        interp::stmt_execute();
        source::next_token();
        if (interp::cond_depth != 0) internal_error(401);
        if (interp::live_cells != snapshot.cells && max_severity <= 1) internal_error(402);
        if (!source::token_pending() && source::cur_char == '}') {
            report(Msg::UnexpectedCharacter, Severity::AbandonStatement, &source::cur_pos);
            source::skip_char();
            // Read the token behind the '}' so that the loop sees an "end"
            // standing there.
            source::next_token();
        }
    }
    if (source::cur_char != ';') report_c(';', Msg::CharExpected, Severity::AbandonStatement, &source::cur_pos);

    verbose_line("\n**** checking syntax of functions ****\n");
    interp::check_function_bodies();
    if (verbose) {
        std::printf("\n**** Parsed: %ld declarations,  %ld statements ****\n", decl_count,
                    stmt_parsed);
    }
    if (max_severity > 1) exit_run(1);
}

void pass2() {
    verbose_line("\n**** pass 2 - executing ****\n");
    source::rewind_source();
    source::seek_source(main_start);
    pass_no = 2;
    for (int i = 0; i <= MAX_OUT_FILES; ++i) out_line[i] = out_col[i] = 0;
    source::next_token();
    while (!token_is_end()) {
        interp::stmt_execute();
        source::next_token();
        if (interp::cond_depth != 0) internal_error(403);
    }
}

[[noreturn]] void end_of_run() {
    symbols::release_variables();
    Counters now = live_counters();
    int result = 0;
    if (now.nodes != snapshot.nodes) {
        result = 1;
    } else if (now.cells != snapshot.cells) {
        result = 2;
    } else if (now.functions != snapshot.functions) {
        result = 3;
    } else if (now.blocks != snapshot.blocks) {
        result = 4;
    }
    if (result != 0) internal_error(410 + result);
    if (verbose) std::printf("amount of extra memory used is: %ld bytes\n", logic::mem_peak);
    exit_run(max_severity > 0 ? 1 : 0);
}

}  // namespace

void start_up() {
    settings::init_settings();
    include_path[0] = '\0';
    source_name[0] = '\0';
    error_stream = stdout;
    for (FILE*& f : out_files) f = stdout;
    out_count = 0;
    cur_output = stdout;
    for (DataFile& d : data_files) d = DataFile{};
    data_count = 0;
    decl_count = 0;
    stmt_parsed = 0;
    stmt_executed = 0;
}

namespace {

bool write_failure_reported = false;

bool stream_ok(FILE* f) { return !f || (std::fflush(f) == 0 && !std::ferror(f)); }

// Output is buffered, so a failed write may only show when the streams are
// flushed at the end: a run whose output was lost must not end as a success.
// Returns false (after saying so once) when any output stream failed.
bool outputs_written() {
    bool ok = stream_ok(stdout);
    for (int i = 1; i <= MAX_OUT_FILES; ++i) ok = stream_ok(out_files[i]) && ok;
    ok = stream_ok(trace_stream) && ok;
    if (!ok && !write_failure_reported) {
        write_failure_reported = true;
        std::fprintf(error_stream, " ** error **  %s \n", message_table[85]);
        std::fflush(error_stream);
    }
    return ok;
}

}  // namespace

void close_and_exit(int status) {
    if (!outputs_written()) status = 2;
    console_restore();
    if (error_stream && error_stream != stdout) std::fclose(error_stream);
    for (int i = 1; i <= MAX_OUT_FILES; ++i) {
        if (out_files[i] && out_files[i] != stdout) {
            if (std::fclose(out_files[i]) != 0) status = 2;
            out_files[i] = stdout;
        }
    }
    if (trace_stream && trace_stream != stdout && std::fclose(trace_stream) != 0) status = 2;
    std::exit(status);
}

void exit_run(int status) {
    if (verbose) std::printf("\n**** Executed: %ld statements ****\n", stmt_executed);
    std::fputc('\n', error_stream);
    if (!outputs_written() && max_severity < 4) max_severity = 4;
    int s = status > max_severity ? status : max_severity;
    if (s > 2) s = 2;
    if (s == 1) std::fputs("\n*** warnings detected ***\n", stderr);
    if (s == 2) std::fputs("\n*** errors detected ***\n", stderr);
    close_and_exit(s);
}

void run(int argc, char** argv) {
    start_up();
    read_command_line(argc, argv);
    load();
    pass1();
    pass2();
    end_of_run();
}

}  // namespace driver
