// extmin: a two-level minimizer for multi-output PLAs.
//
//   extmin                      read zarbdat.bi, write zarbdat.bo
//   extmin [options] FILE.pla   write the minimized PLA to standard output
//   extmin --check A B          are A and B equal where both care?
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include "base/files.h"
#include "base/mem.h"
#include "base/run.h"
#include "extmin/check.h"
#include "extmin/output.h"
#include "extmin/problem.h"

#ifndef EXTMIN_VERSION
// Used when the build defines no version. A value given by the build must be a quoted string
// literal, since main joins it to its neighbours at compile time.
#define EXTMIN_VERSION "unknown"
#endif

namespace {

// One string, joined from adjacent literals and printed as it stands. The option loop in main does
// not read it, so a new option has to be added in both places.
const char* const HELP =
    "usage: extmin [options] FILE.pla     minimize FILE.pla, result on standard output\n"
    "       extmin                        minimize zarbdat.bi into zarbdat.bo\n"
    "       extmin --check A.pla B.pla    prove A and B equal where both are specified\n"
    "options:\n"
    "  -o OUT   write the result to OUT instead of standard output\n"
    "  -t TYPE  the type written: f (the cover only, the default), fd (and the\n"
    "           don't-care terms), fr (and the OFF-set), fdr (all three)\n"
    "  -e       exact: fewest terms; says \"minimum\" or the lower bound it proved\n"
    "  -s       single-output: every output minimized on its own, no shared terms\n"
    "  -v       progress and statistics on standard error\n"
    "  --help     this text\n"
    "  --version  the name and version\n"
    "exit status: 0 success (--check: equal), 1 (--check) the files differ,\n"
    "             2 bad command line, unreadable or malformed file, no memory\n";

// Stays at standard output until run_minimize has opened an output file, then points to that path,
// so failure can name the target without building a string.
const char* writing_name = "standard output";  // for the message

// For errors found by the program's own checks. The message gets the program name and a newline
// here, so callers pass bare text. It does not return, so callers need no cleanup path.
[[noreturn]] void fail(const std::string& msg) {
    std::fprintf(stderr, "extmin: %s\n", msg.c_str());
    std::exit(2);
}

// Memory exhausted or a write failed: one line, no partial output file,
// status 2.  Nothing here takes memory.
void failure(base::Failure what) {
    if (what == base::Failure::Memory) {
        std::fputs("extmin: insufficient memory\n", stderr);
    } else {
        std::fputs("extmin: ", stderr);
        std::fputs(writing_name, stderr);
        std::fputs(": write error\n", stderr);
    }
    // Discards the output before leaving, because _Exit runs no atexit handlers or static
    // destructors that could do it later.
    extmin::output_discard();
    std::_Exit(2);
}

// An interrupted or terminated run leaves no temporary file behind and
// ends the way the signal asks.
void on_signal(int sig) {
    extmin::output_discard();
    // The default action must be back before the raise, or the signal would enter this handler
    // again. Ending by the signal itself lets the parent process see an interrupted run, not an
    // ordinary exit status.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Reads, minimizes and writes; the output file is replaced only on success.
int run_minimize(const char* in, const char* out_path, const extmin::Options& opt, int type) {
    extmin::Pla p;
    std::string err;
    // Checked before anything is read; a non-empty text is the reason to refuse the pair of paths.
    if (out_path) {
        err = extmin::output_is_input(out_path, in);
        if (!err.empty()) fail(err);
    }
    if (!extmin::pla_read_file(in, p, err)) fail(err);
    if (opt.verbose)
        for (std::size_t a = 0, b; a < p.notes.size(); a = b + 1) {
            // Each note must end with a newline: the loop goes on at b + 1, which would wrap to 0
            // if find returned npos. For "x\ny\n", a is 0, then 2, then 4, where it stops.
            b = p.notes.find('\n', a);
            std::fprintf(stderr, "extmin: %s\n", p.notes.substr(a, b - a).c_str());
        }
    // Counted before minimize_pla gets p, so the summary reports the terms as they were read.
    const long before = logic::list_count(p.on);
    extmin::Stats st;
    extmin::Solution sol;
    // Processor time of the minimization alone; reading and writing are left out.
    const std::clock_t t0 = std::clock();
    if (!extmin::minimize_pla(p, opt, st, sol, err, type)) fail(err);
    const double secs = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
    std::FILE* f = stdout;
    // The output is opened only once a solution exists, so a failed minimization ends before
    // touching it.
    if (out_path) {
        f = extmin::output_open(out_path, err);
        if (!f) fail(err);
        writing_name = out_path;
    }
    extmin::pla_write(f, p, sol.f, sol.type, sol.dc, sol.off);
    // Committing comes before the reports below, so a cube count is printed for a named file only
    // after its commit succeeded.
    if (out_path && !extmin::output_commit(f, err)) fail(err);
    // Printed even without -v, and on standard error so that it does not mix with a PLA written to
    // standard output.
    if (opt.exact) {
        const long n = logic::list_count(sol.f);
        if (st.proven)
            std::fprintf(stderr, "extmin: %s: %ld cubes, minimum\n", in, n);
        else
            std::fprintf(stderr, "extmin: %s: %ld cubes, lower bound %ld\n", in, n, st.lower_bound);
    }
    if (opt.verbose) {
        const long n = logic::list_count(sol.f);
        // Exact mode goes by st.proven. Otherwise a negative bound means there is none to show,
        // and a bound that reaches the term count proves the result minimum: with n = 12, a bound
        // of 12 gives " (minimum)" and 10 gives " (lower bound 10)".
        const std::string proof = opt.exact                 ? (st.proven ? " (proven minimum)" : " (not proven)")
                                  : st.lower_bound < 0      ? ""
                                  : st.lower_bound >= n     ? " (minimum)"
                                                            : " (lower bound " + std::to_string(st.lower_bound) + ")";
        std::fprintf(stderr, "extmin: %s: %ld terms in, %ld terms out%s, %.3f s, %ld KB peak\n", in, before, n,
                     proof.c_str(), secs, base::mem_peak / 1024);
    }
    extmin::solution_free(sol);
    extmin::pla_free(p);
    return 0;
}

// Returns the exit status: 0 for equal, 1 for different. An unreadable file leaves through fail
// with 2, so scripts can tell it from a difference. The first PLA is read before the second
// because the second read is handed it.
int run_check(const char* a_path, const char* b_path) {
    extmin::Pla a, b;
    std::string err;
    if (!extmin::pla_read_file(a_path, a, err)) fail(err);
    if (!extmin::pla_read_file(b_path, b, err, &a)) fail(err);
    std::string diff;
    const bool same = extmin::pla_equivalent(a, b, diff);
    if (same)
        base::out_format(stdout, "%s and %s are equivalent\n", a_path, b_path);
    else
        base::out_format(stdout, "%s and %s %s\n", a_path, b_path, diff.c_str());
    base::out_flush(stdout);
    extmin::pla_free(a);
    extmin::pla_free(b);
    return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before mem_init and any output, so that failures from there on are reported by
    // this program's handler.
    base::failure_hook = failure;
    // A file-size limit makes a write fail (and be reported) instead of
    // ending the program on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
    // A signal that was already ignored at the start, as under nohup, is set back to ignored;
    // signal returns the previous handling, which shows this.
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        if (std::signal(sig, on_signal) == SIG_IGN) std::signal(sig, SIG_IGN);
    base::mem_init();
    extmin::Options opt;
    const char* in = nullptr;
    const char* out = nullptr;
    int type = extmin::TYPE_F;
    bool typed = false;
    // Arguments are handled strictly left to right. --help and --version act as soon as they are
    // reached, so a bad option before them still fails while one after them is not looked at.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--version") == 0) {
            base::out_text(stdout, "extmin " EXTMIN_VERSION "\n");
            base::out_flush(stdout);
            return 0;
        }
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            base::out_text(stdout, HELP);
            base::out_flush(stdout);
            return 0;
        }
        if (std::strcmp(a, "--check") == 0) {
            // With i at 1 this requires argc to be 4: the program, --check and two paths. Both
            // argv reads below are then in range.
            if (argc != i + 3 || i != 1) fail("--check takes exactly two files and no other option");
            return run_check(argv[i + 1], argv[i + 2]);
        }
        if (std::strcmp(a, "-e") == 0) {
            opt.exact = true;
        } else if (std::strcmp(a, "-s") == 0) {
            opt.single = true;
        } else if (std::strcmp(a, "-v") == 0) {
            opt.verbose = true;
        } else if (std::strcmp(a, "-t") == 0) {
            // The extra ++i steps over the type name, so the loop does not take it for an input
            // file. If -t is repeated, the last one counts.
            const char* t = i + 1 < argc ? argv[++i] : "";
            type = std::strcmp(t, "f") == 0     ? extmin::TYPE_F
                   : std::strcmp(t, "fd") == 0  ? extmin::TYPE_FD
                   : std::strcmp(t, "fr") == 0  ? extmin::TYPE_FR
                   : std::strcmp(t, "fdr") == 0 ? extmin::TYPE_FDR
                                                : -1;
            if (type < 0) fail("-t needs a type: f, fd, fr or fdr");
            // Kept apart from type, whose default TYPE_F looks the same as an explicit "-t f"; the
            // check after the loop needs to know which it was.
            typed = true;
        } else if (std::strcmp(a, "-o") == 0) {
            if (i + 1 >= argc) fail("-o needs a file name");
            // The next word is taken whatever it looks like, so "-o -e" names a file "-e" and does
            // not turn on exact mode.
            out = argv[++i];
        } else if (a[0] == '-' && a[1] != '\0') {
            // A lone "-" has no second character and falls through to be taken as an input file
            // name.
            fail(std::string("unknown option ") + a + " (see extmin --help)");
        } else {
            if (in) fail("more than one input file (see extmin --help)");
            in = a;
        }
    }
    // Without an input file, -e, -s and -v still apply through opt, but -o and -t are refused
    // because the output name and type are fixed here.
    if (!in) {
        if (out) fail("-o needs an input file");
        if (typed) fail("-t needs an input file");
        // The hand-off: fixed file names in the current directory, and the
        // type that zarb reads back.
        return run_minimize("zarbdat.bi", "zarbdat.bo", opt, extmin::TYPE_AS_INPUT);
    }
    return run_minimize(in, out, opt, type);
}
