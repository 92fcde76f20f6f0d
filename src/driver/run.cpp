// The run driver: start-up, loading, the two passes over the source store
// and the end-of-run checks.
#include "driver/run.h"

#include "driver/option_words.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/diag.h"
#include "base/files.h"
#include "base/mem.h"
#include "base/outputs.h"
#include "base/run.h"
#include "base/settings.h"
#include "builtins/lint.h"
#include "cells/cell.h"
#include "cells/levels.h"
#include "gal/device_run.h"
#include "interp/decl.h"
#include "interp/func.h"
#include "interp/plan.h"
#include "interp/stmt.h"
#include "logic/bf.h"
#include "minimize/minimize.h"
#include "netlist/netlist.h"
#include "sim/kernel.h"
#include "sim/vcd.h"
#include "source/tokenizer.h"
#include "symbols/symtab.h"

namespace driver {

using namespace base;

namespace {

// The four live-object counters as they stood after the declarations.
struct Counters {
    long nodes, cells, functions, blocks;
};
// Taken in pass1 once the variable lists are built; pass1 checks the cell count against it after
// each statement, end_of_run all four counts.
Counters snapshot;

Counters live_counters() {
    return {cells::live_nodes, cells::live_cells, logic::live_functions, logic::live_blocks};
}

void verbose_line(const char* text) {
    if (verbose) out_text(stdout, text);
}

bool token_is_end() { return std::strcmp(source::token, "end") == 0; }

// Every file the sources read is known now: an output named for one of
// them is refused and the file keeps what it held; the others are emptied.
void settle() {
    // settle_outputs sets role to say which kind of output was refused; the value given here is
    // only a start.
    OutputRole role = OutputRole::Equations;
    const char* refused = settle_outputs(role);
    if (!refused) return;
    switch (role) {
        case OutputRole::Equations:
            report_s(refused, Msg::OutputFileOpen, Severity::Fatal, nullptr);
            break;
        // cannot_open does not return, so this case cannot fall into the next one.
        case OutputRole::List:
            cannot_open(stderr, refused);
        default:
            cannot_open(error_stream, refused);
    }
    exit_run(2);
}

void load() {
    verbose_line("reading input file(s)\n");
    source::load_source();
    settle();
    if (max_severity > 1) exit_run(1);
}

void pass1() {
    source::rewind_source();
    pass_no = 1;
    logic::check_only = true;
    // The number of variables is unknown until the declarations are read, so cubes have their
    // greatest width until then.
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
    // Takes declarations until one is not recognised, then tries one attribute statement; if that
    // succeeds, declarations are tried again, so the two may alternate. The loop ends when neither
    // matches.
    do {
        while (interp::declaration_statement() == 0) {
        }
    } while (interp::attribute_statement() == 0);
    symbols::build_variable_lists();
    snapshot = live_counters();

    source::next_token();
    // Rounds up to whole 32-bit words: 32 variables need 1 word, 33 need 2. No variables would
    // give 0, which is raised to 1 so that the division below stays valid.
    logic::nwords = (symbols::num_vars + 31) / 32;
    if (logic::nwords < 1) logic::nwords = 1;
    logic::cubes_per_block = logic::MAX_NWORDS / logic::nwords;
    logic::active_vars = symbols::num_vars;
    // Remembers where the main program begins, then goes back there to read its first token again.
    // pass2 seeks to the same mark, so the declarations are not run twice.
    main_start = source::tok_mark;
    source::seek_source(main_start);
    source::next_token();

    verbose_line("\n**** checking syntax of main program ****\n");
    while (!token_is_end()) {
        interp::stmt_execute();
        source::next_token();
        if (cells::cond_depth != 0) internal_error(401);
        // A finished statement must leave no cells behind. The test is skipped once an error has
        // been reported.
        if (cells::live_cells != snapshot.cells && max_severity <= 1) internal_error(402);
        if (!source::token_pending() && source::cur_char == '}') {
            report(Msg::UnexpectedCharacter, Severity::AbandonStatement, &source::cur_pos);
            source::skip_char();
            // Read the token behind the '}' so that the loop sees an "end"
            // standing there.
            source::next_token();
        }
    }
    source::take_token();  // the word end
    source::expect(';');

    verbose_line("\n**** checking syntax of functions ****\n");
    interp::check_function_bodies();
    if (verbose) {
        out_format(stdout, "\n**** Parsed: %ld declarations,  %ld statements ****\n", decl_count,
                   stmt_parsed);
    }
    // Warnings alone let the run go on to pass 2; an error ends it here with status 1.
    if (max_severity > 1) exit_run(1);
}

void pass2() {
    verbose_line("\n**** pass 2 - executing ****\n");
    source::rewind_source();
    source::seek_source(main_start);
    pass_no = 2;
    interp::plans_clear();
    logic::check_only = false;
    // The bound is inclusive because named outputs are numbered from 1.
    for (int i = 0; i <= MAX_OUT_FILES; ++i) out_line[i] = out_col[i] = 0;
    source::next_token();
    while (!token_is_end()) {
        interp::stmt_execute();
        source::next_token();
        if (cells::cond_depth != 0) internal_error(403);
    }
    builtins::lint_after_run();
}

// Releases the simulation and the variables first, then compares the live counts with the
// snapshot, so anything still held shows up as a difference.
[[noreturn]] void end_of_run(const std::string& last_words, bool fitted) {
    sim::vcd_close();
    sim::sim_release();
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
    // Only the first difference is reported: 411 nodes, 412 cells, 413 functions, 414 blocks.
    if (result != 0) internal_error(410 + result);
    if (verbose) out_format(stdout, "amount of extra memory used is: %ld bytes\n", base::mem_peak);
    out_text(stdout, last_words);
    // A failed fit gives status 2 whatever the messages were; otherwise even a single warning
    // gives 1.
    if (!fitted) exit_run(2);
    exit_run(max_severity > 0 ? 1 : 0);
}

}  // namespace

void start_up() {
    base::mem_init();
    settings::init_settings();
    include_path[0] = '\0';
    source_name[0] = '\0';
    error_stream = stdout;
    // Every slot starts as standard output, so out_files[1] is usable as the current output when
    // the command line names no output file.
    for (FILE*& f : out_files) f = stdout;
    out_count = 0;
    cur_output = stdout;
    for (DataFile& d : data_files) d = DataFile{};
    data_count = 0;
    decl_count = 0;
    stmt_parsed = 0;
    stmt_executed = 0;
    device_name.clear();
    jedec_name.clear();
}

// start_up must come first: it clears the names, streams and counts that read_command_line fills
// in.
void run_passes(int argc, char** argv) {
    start_up();
    read_command_line(argc, argv);
    load();
    pass1();
    pass2();
}

void run(int argc, char** argv) {
    run_passes(argc, argv);
    // Must precede end_of_run, which releases the variables.
    netlist::write_requested();
    // The fit's report comes after everything else the run prints.
    std::string fit_report;
    // Without a device, or after an error, the fit is skipped and counts as done, so an error ends
    // with status 1 and not 2.
    bool fitted = device_name.empty() || max_severity > 1 ||
                  gal::fit_to_device(device_name, jedec_name, fit_report);
    end_of_run(fit_report, fitted);
}

}  // namespace driver
