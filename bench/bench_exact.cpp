// Exact minimization (level 62, mode 0, as `lminimize(62, f)` does it) of
// symmetric functions of 6 to 9 variables, whose covers have cyclic cores,
// and of every output of the benchmark PLAs in tests/data/pla whose support
// (the variables of its ON-set and OFF-set) has at most 20 variables. Each
// minimization runs in a child process with a processor-time limit, so one
// hard output cannot hold up the table.
//
//   bench_exact [--limit SECONDS] [--verify] [--digest] [--symmetric-only] [--pla-only]
//               [--max-support N] [--full] [--compare [--full-limit SECONDS]] [--hard]
//               [name|file.pla ...]
//   bench_exact --random COUNT [--seed N]
//
// Symmetric functions: one line each with the term and literal counts of
// the result, whether it is proven minimal ("terms+lits", "terms" or "no")
// and the processor seconds. PLAs: one line per file with the outputs
// minimized (support at most 20) of all outputs, the sum of their terms,
// how many are proven minimal in terms, how many ran out of time, the
// processor seconds of all of them and of the slowest, and the reference's
// proven single-output minimum (tests/data/pla/README.md) with "=" when the
// sum matches it. --verify checks every cover against its ON-set and
// OFF-set; --digest adds a hash of the covers (their cubes in order), which
// changes when any cover changes. --max-support N minimizes the outputs
// with a support of at most N variables (default 20).
//
// --full runs the covering search without its bound (every branch searched
// to the end), --compare runs each case both ways and puts the processor
// seconds side by side with "same" when the two covers are the same cubes in
// the same order. --hard takes the cases the full search does not finish in
// a minute: the files 9sym, Z9sym, apex3, ex1010, misex3, misex3c and seq
// with all their outputs, o64 (130 inputs: wider than the exact minimizer,
// and its OFF-set does not fit in memory, so its cover is kept as it is),
// and the symmetric functions S6{2,3,4}, S7{2,3,4,5}, S8{3,4,5} and
// S9{3,4,5,6}.
//
// --random COUNT minimizes COUNT random functions of 3 to 10 variables
// (half with don't-cares; truth tables and random cubes) with exact_cover
// at levels 2, 3 and 62, with and without the bound, and prints per level
// a digest of all covers of each search, the processor seconds of each and
// the number of functions whose covers differ.
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <random>

#include "bench_common.h"
#include "cells/cell.h"
#include "minimize/exact.h"
#include "pla_load.h"

namespace {

struct Options {
    double limit_s = 60;
    double full_limit_s = -1;  // the full search's limit (--compare); the same when not given
    double mem_limit_gb = 4.0;
    bool verify = false;
    bool digest = false;
    bool symmetric = true;
    bool pla = true;
    int max_support = 20;
    bool full = false;
    bool compare = false;
    bool hard = false;
    long random = 0;
    unsigned seed = 6303;
    std::vector<std::string> files;
};

Options opt;

// What one minimization gives.
struct Result {
    int status = 0;  // 0 done, 1 out of time, 2 failed, 3 wrong cover
    long terms = 0;
    long literals = 0;
    bool min_terms = false;
    bool min_literals = false;
    double seconds = 0;
    unsigned long long hash = 0;
};

// FNV-1a over the words of a list, continuing from h.
unsigned long long hash_list(const logic::Block* l, unsigned long long h) {
    auto mix = [&](logic::Word w) {
        for (int k = 0; k < 4; ++k) {
            h ^= (w >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    for (; l; l = l->next)
        for (logic::Word i = 0; i < l->count; ++i)
            for (int w = 0; w < logic::nwords; ++w) {
                mix(l->value[i * logic::nwords + w]);
                mix(l->care[i * logic::nwords + w]);
            }
    mix(0xFFFFFFFFu);
    return h;
}

long literals_of(const logic::Block* l) {
    long n = 0;
    for (; l; l = l->next)
        for (logic::Word i = 0; i < l->count; ++i)
            for (int w = 0; w < logic::nwords; ++w) n += std::popcount(l->care[i * logic::nwords + w]);
    return n;
}

// Minimizes the cell at level 62 in a child process limited in processor
// time and memory, with or without the bound of the covering search; the
// child reports through a pipe.
double limit_of(bool full) { return full && opt.full_limit_s > 0 ? opt.full_limit_s : opt.limit_s; }

Result minimize_in_child(cells::Cell* cell, bool full) {
    Result res;
    int fds[2];
    if (pipe(fds) != 0) {
        res.status = 2;
        return res;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        rlimit cpu{};
        cpu.rlim_cur = cpu.rlim_max = static_cast<rlim_t>(limit_of(full) + 1);
        setrlimit(RLIMIT_CPU, &cpu);
        rlimit mem{};
        mem.rlim_cur = mem.rlim_max = static_cast<rlim_t>(opt.mem_limit_gb * 1024 * 1024 * 1024);
        setrlimit(RLIMIT_AS, &mem);
        minimize::exact_prune = !full;
        logic::BF* on = logic::bf_addref(cell->on);
        logic::BF* off = nullptr;
        if (opt.verify) {
            cells::logic_need_off(cell);
            off = logic::bf_addref(cell->off);
        }
        const double t = bench::cpu_now();
        minimize::minimize_variable(cell, 62, 0);
        Result r;
        r.seconds = bench::cpu_now() - t;
        r.terms = logic::list_count(cell->on->list);
        r.literals = literals_of(cell->on->list);
        r.hash = hash_list(cell->on->list, 14695981039346656037ull);
        r.min_terms = (cell->on->flags & logic::BF_MIN_TERMS) != 0;
        r.min_literals = (cell->on->flags & logic::BF_MIN_LITERALS) != 0;
        if (opt.verify && !bench::cover_ok(cell->on, on, off)) r.status = 3;
        if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(3);
        _exit(0);
    }
    close(fds[1]);
    Result got;
    const ssize_t n = read(fds[0], &got, sizeof got);
    close(fds[0]);
    int st = 0;
    rusage ru{};
    wait4(pid, &st, 0, &ru);
    if (n == static_cast<ssize_t>(sizeof got)) return got;
    const double used = static_cast<double>(ru.ru_utime.tv_sec) + static_cast<double>(ru.ru_utime.tv_usec) * 1e-6;
    res.status = (WIFSIGNALED(st) && (WTERMSIG(st) == SIGXCPU || WTERMSIG(st) == SIGKILL)) || used >= limit_of(full)
                     ? 1
                     : 2;
    res.seconds = used;
    return res;
}

std::string digest_text(unsigned long long h) {
    if (!opt.digest) return "";
    char buf[24];
    std::snprintf(buf, sizeof buf, "  %016llx", h);
    return buf;
}

const char* proof(const Result& r) { return r.min_literals ? "terms+lits" : r.min_terms ? "terms" : "no"; }

// ---- symmetric functions ----

struct Symmetric {
    int n;
    std::vector<int> weights;  // the numbers of ones for which it is 1
};

std::string name_of(const Symmetric& s) {
    std::string name = "S" + std::to_string(s.n) + "{";
    for (std::size_t i = 0; i < s.weights.size(); ++i) {
        if (i) name += ',';
        name += std::to_string(s.weights[i]);
    }
    name += '}';
    return name;
}

cells::Cell* symmetric_cell(const Symmetric& s) {
    logic::nwords = 1;
    logic::cubes_per_block = logic::MAX_NWORDS;
    logic::active_vars = s.n;
    logic::BF* f = logic::bf_new();
    f->list = logic::block_new();
    logic::Block* tail = f->list;
    const logic::Word all = (logic::Word{1} << s.n) - 1;
    for (logic::Word m = 0; m <= all; ++m)
        for (int k : s.weights)
            if (std::popcount(m) == k) tail = logic::list_add_cube(tail, &m, &all);
    cells::Cell* c = cells::logic_new(f, nullptr, 0);
    cells::logic_off_from_on(c);
    return c;
}

std::string seconds_text(const Result& r, bool full) {
    char buf[32];
    if (r.status == 1)
        std::snprintf(buf, sizeof buf, "> %g", limit_of(full));
    else if (r.status == 2)
        std::snprintf(buf, sizeof buf, "failed");
    else
        std::snprintf(buf, sizeof buf, "%.3f", r.seconds);
    return buf;
}

// "same" when both searches finished with the same cover, "DIFFERS" when
// they finished with different ones, "-" when one did not finish.
const char* same_text(bool both_done, bool same) { return !both_done ? "-" : same ? "same" : "DIFFERS"; }

void run_symmetric() {
    std::vector<Symmetric> cases = {
        {6, {1, 2, 3, 4, 5}}, {7, {1, 2, 3, 4, 5, 6}}, {8, {1, 2, 3, 4, 5, 6, 7}}, {9, {1, 2, 3, 4, 5, 6, 7, 8}},
        {6, {2, 3, 4}},       {7, {2, 3, 4, 5}},       {8, {3, 4, 5}},             {9, {3, 4, 5, 6}},
        {6, {1, 2, 4, 5}},    {7, {1, 3, 5}},          {8, {2, 3, 5, 6}},          {9, {2, 4, 6, 8}},
    };
    if (opt.hard) cases = {{6, {2, 3, 4}}, {7, {2, 3, 4, 5}}, {8, {3, 4, 5}}, {9, {3, 4, 5, 6}}};
    if (opt.compare)
        std::printf("%-22s %4s %6s %6s %8s %-11s %11s %9s %s\n", "symmetric", "vars", "points", "terms", "literals",
                    "proven", "full secs", "secs", "cover");
    else
        std::printf("%-22s %4s %6s %6s %8s %-11s %9s\n", "symmetric", "vars", "points", "terms", "literals",
                    "proven", "seconds");
    bench::engine_start();
    for (const Symmetric& s : cases) {
        cells::Cell* c = symmetric_cell(s);
        const long points = logic::list_count(c->on->list);
        Result full;
        if (opt.compare) full = minimize_in_child(c, true);
        const Result r = minimize_in_child(c, opt.full && !opt.compare);
        const std::string name = name_of(s);
        if (opt.compare) {
            const bool done = r.status == 0 || r.status == 3;
            const bool full_done = full.status == 0 || full.status == 3;
            if (done)
                std::printf("%-22s %4d %6ld %6ld %8ld %-11s %11s %9s %s%s%s\n", name.c_str(), s.n, points, r.terms,
                            r.literals, proof(r), seconds_text(full, true).c_str(), seconds_text(r, false).c_str(),
                            same_text(full_done, full.hash == r.hash), r.status == 3 ? "  WRONG COVER" : "",
                            digest_text(r.hash).c_str());
            else
                std::printf("%-22s %4d %6ld %6s %8s %-11s %11s %9s -\n", name.c_str(), s.n, points, "-", "-", "-",
                            seconds_text(full, true).c_str(), seconds_text(r, false).c_str());
        } else if (r.status == 1) {
            std::printf("%-22s %4d %6ld %6s %8s %-11s %9s\n", name.c_str(), s.n, points, "-", "-", "out of time",
                        seconds_text(r, opt.full).c_str());
        } else if (r.status == 2) {
            std::printf("%-22s %4d %6ld failed\n", name.c_str(), s.n, points);
        } else {
            std::printf("%-22s %4d %6ld %6ld %8ld %-11s %9.3f%s%s\n", name.c_str(), s.n, points, r.terms,
                        r.literals, proof(r), r.seconds, r.status == 3 ? "  WRONG COVER" : "",
                        digest_text(r.hash).c_str());
        }
        cells::cell_free(c);
    }
    std::printf("\n");
}

// ---- PLA outputs ----

int support_of(const cells::Cell* c) {
    std::vector<logic::Word> sup(static_cast<std::size_t>(logic::nwords), 0);
    auto add = [&](const logic::Block* l) {
        for (; l; l = l->next)
            for (logic::Word i = 0; i < l->count; ++i)
                for (int w = 0; w < logic::nwords; ++w) sup[static_cast<std::size_t>(w)] |= l->care[i * logic::nwords + w];
    };
    add(c->on->list);
    if ((c->vflags & cells::VF_DC) && c->off->list) add(c->off->list);
    int n = 0;
    for (logic::Word w : sup) n += std::popcount(w);
    return n;
}

struct FileRow {
    int inputs = 0;
    int outputs = 0;
    int run = 0;
    long terms = 0;
    int proven = 0;
    int out_of_time = 0;
    int failed = 0;
    int wrong = 0;
    double seconds = 0;
    double slowest = 0;
    int slowest_output = -1;
    unsigned long long hash = 14695981039346656037ull;
    // --compare: the full search of the same outputs.
    double full_seconds = 0;
    int full_out_of_time = 0;
    int same = 0;
    int differ = 0;
};

// Where the line of a file goes (the table, while the engine's standard
// output is put aside).
FILE* row_out = stdout;

// Loads the file in this process and minimizes each small output in a
// child of its own; the line goes to standard output.
void run_file(const std::string& path, const std::string& name, const std::string& ref) {
    bench::engine_start();
    bench::Pla pla;
    std::string error;
    if (!bench::load_pla(path, pla, error)) {
        std::fprintf(row_out, "%-8s %s\n", name.c_str(), error.c_str());
        return;
    }
    FileRow row;
    row.inputs = pla.inputs;
    row.outputs = pla.outputs;
    for (int o = 0; o < pla.outputs; ++o) {
        if (support_of(pla.values[static_cast<std::size_t>(o)]) > opt.max_support) continue;
        ++row.run;
        cells::Cell* cell = pla.values[static_cast<std::size_t>(o)];
        if (opt.compare) {
            // Each search runs in a child: the cell here stays as it is.
            const Result full = minimize_in_child(cell, true);
            row.full_seconds += full.seconds;
            if (full.status == 1) ++row.full_out_of_time;
            if (full.status == 0 || full.status == 3) {
                const Result again = minimize_in_child(cell, false);
                if (again.status == 0 || again.status == 3) ++(again.hash == full.hash ? row.same : row.differ);
                row.seconds += again.seconds;
                if (again.status == 1) ++row.out_of_time;
                if (again.status == 0 || again.status == 3) {
                    row.terms += again.terms;
                    row.hash = row.hash * 31 + again.hash;
                    if (again.min_terms) ++row.proven;
                }
                if (again.seconds > row.slowest) {
                    row.slowest = again.seconds;
                    row.slowest_output = o;
                }
                continue;
            }
        }
        const Result r = minimize_in_child(cell, opt.full && !opt.compare);
        row.seconds += r.seconds;
        if (r.seconds > row.slowest) {
            row.slowest = r.seconds;
            row.slowest_output = o;
        }
        if (r.status == 1) {
            ++row.out_of_time;
            continue;
        }
        if (r.status == 2) {
            ++row.failed;
            continue;
        }
        if (r.status == 3) ++row.wrong;
        row.terms += r.terms;
        row.hash = row.hash * 31 + r.hash;
        if (r.min_terms) ++row.proven;
    }
    bench::free_pla(pla);
    const bool complete = row.run == row.outputs && row.proven == row.run;
    const bool comparable = complete && !ref.empty() && ref.find('(') == std::string::npos && ref != "—";
    const char* match = comparable ? (std::to_string(row.terms) == ref ? "=" : "DIFFERS") : "";
    char slow[32] = "";
    if (row.slowest_output >= 0) std::snprintf(slow, sizeof slow, "%.3f (out %d)", row.slowest, row.slowest_output);
    if (opt.compare) {
        std::fprintf(row_out, "%-8s %4d %4d %6d %7ld %6d %9.3f %5d %9.3f %5d %5d %6d %-16s %s%s%s%s\n",
                     name.c_str(), row.inputs, row.outputs, row.run, row.terms, row.proven, row.full_seconds,
                     row.full_out_of_time, row.seconds, row.out_of_time, row.same, row.differ, slow, match,
                     row.failed ? "  FAILED" : "", row.wrong ? "  WRONG COVER" : "", digest_text(row.hash).c_str());
        return;
    }
    std::fprintf(row_out, "%-8s %4d %4d %6d %7ld %6d %5d %9.3f %-16s %-26s %s%s%s%s\n", name.c_str(), row.inputs,
                row.outputs, row.run, row.terms, row.proven, row.out_of_time, row.seconds, slow, ref.c_str(), match,
                row.failed ? "  FAILED" : "", row.wrong ? "  WRONG COVER" : "", digest_text(row.hash).c_str());
}

// Each file in a child limited in memory: a file whose OFF-sets cannot be
// built ends there.
void run_plas() {
    const auto ref = bench::reference_column(7);
    if (opt.compare)
        std::printf("%-8s %4s %4s %6s %7s %6s %9s %5s %9s %5s %5s %6s %-16s\n", "file", ".i", ".o", "run", "terms",
                    "proven", "full secs", "limit", "secs", "limit", "same", "differ", "slowest");
    else
        std::printf("%-8s %4s %4s %6s %7s %6s %5s %9s %-16s %-26s\n", "file", ".i", ".o", "run", "terms", "proven",
                    "limit", "seconds", "slowest", "reference proven minimum");
    for (const std::string& path : opt.files) {
        const std::string name = std::filesystem::path(path).stem().string();
        const auto it = ref.find(name);
        const std::string r = it == ref.end() ? "" : it->second;
        char log_name[] = "/tmp/bench_exact_XXXXXX";
        const int log_fd = mkstemp(log_name);
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            rlimit mem{};
            mem.rlim_cur = mem.rlim_max = static_cast<rlim_t>(opt.mem_limit_gb * 1024 * 1024 * 1024);
            setrlimit(RLIMIT_AS, &mem);
            // The engine's own messages go to the log, the line to the table.
            row_out = fdopen(dup(1), "w");
            if (!row_out || log_fd < 0) _exit(2);
            dup2(log_fd, 1);
            dup2(log_fd, 2);
            run_file(path, name, r);
            std::fflush(row_out);
            _exit(0);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        std::ifstream log(log_name);
        std::stringstream log_text;
        log_text << log.rdbuf();
        if (log_fd >= 0) close(log_fd);
        unlink(log_name);
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
            const bool memory = log_text.str().find("insufficient memory") != std::string::npos;
            std::printf("%-8s ended with %s\n", name.c_str(),
                        memory ? "the memory message (insufficient memory) while loading" : "a failure");
        }
    }
}

// ---- random functions ----

// A random function of n variables (in a one-word space): its ON-set and
// its don't-care set (null when it has none), disjoint.
void random_function(std::mt19937& rng, int n, bool with_dc, bool cubes, logic::BF*& f, logic::BF*& dc) {
    logic::nwords = 1;
    logic::cubes_per_block = logic::MAX_NWORDS;
    logic::active_vars = n;
    const logic::Word all = (logic::Word{1} << n) - 1;
    std::vector<char> on(std::size_t{1} << n, 0);
    std::vector<char> dcs(std::size_t{1} << n, 0);
    if (cubes) {
        std::uniform_int_distribution<int> count(2, 6 * n);
        std::bernoulli_distribution take(0.6);
        std::bernoulli_distribution pos(0.5);
        for (int i = count(rng); i > 0; --i) {
            logic::Word care = 0;
            logic::Word value = 0;
            for (int v = 0; v < n; ++v)
                if (take(rng)) {
                    care |= logic::Word{1} << v;
                    if (pos(rng)) value |= logic::Word{1} << v;
                }
            for (logic::Word m = 0; m <= all; ++m)
                if ((m & care) == value) on[m] = 1;
        }
    } else {
        std::uniform_real_distribution<double> density(0.3, 0.7);
        std::bernoulli_distribution take(density(rng));
        for (logic::Word m = 0; m <= all; ++m) on[m] = take(rng);
    }
    if (with_dc) {
        std::bernoulli_distribution take(0.15);
        for (logic::Word m = 0; m <= all; ++m)
            if (take(rng)) {
                dcs[m] = 1;
                on[m] = 0;
            }
    }
    auto build = [&](const std::vector<char>& set) {
        logic::BF* b = logic::bf_new();
        b->list = logic::block_new();
        logic::Block* tail = b->list;
        for (logic::Word m = 0; m <= all; ++m)
            if (set[m]) tail = logic::list_add_cube(tail, &m, &all);
        return b;
    };
    f = build(on);
    dc = nullptr;
    if (with_dc) {
        dc = build(dcs);
        if (logic::list_count(dc->list) == 0) {
            logic::bf_release(dc);
            dc = nullptr;
        }
    }
}

// One search of one random function, as a child reports it.
struct RandomRun {
    int level_index;
    int cut;
    unsigned long long hash;
    int proof;
    double seconds;
};

void run_random() {
    bench::engine_start();
    const int levels[] = {2, 3, 62};
    struct Tally {
        unsigned long long hash[2] = {14695981039346656037ull, 14695981039346656037ull};
        double seconds[2] = {0, 0};
        long compared = 0;
        long differ = 0;
        long proof_kept = 0;  // proven with the bound, not by the full search
        long proof_lost = 0;  // proven by the full search, not with the bound
        long full_out_of_time = 0;
        long out_of_time = 0;
    };
    Tally tally[3];
    std::mt19937 rng(opt.seed);
    for (long i = 0; i < opt.random; ++i) {
        const int n = 3 + static_cast<int>(i % 8);
        const bool with_dc = (i / 8) % 2 == 1;
        const bool cubes = (i / 16) % 5 == 0;
        logic::BF* f;
        logic::BF* dc;
        random_function(rng, n, with_dc, cubes, f, dc);
        // The searches in a child limited in processor time: the search
        // with the bound first at each level, then the full one.
        int fds[2];
        if (pipe(fds) != 0) return;
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (int l = 0; l < 3; ++l)
                for (int cut = 1; cut >= 0; --cut) {
                    // Each search gets the limit in processor time; the
                    // timer's signal ends the child.
                    itimerval limit{};
                    limit.it_value.tv_sec = static_cast<long>(opt.limit_s);
                    limit.it_value.tv_usec = static_cast<long>((opt.limit_s - static_cast<double>(limit.it_value.tv_sec)) * 1e6);
                    setitimer(ITIMER_VIRTUAL, &limit, nullptr);
                    minimize::exact_prune = cut == 1;
                    minimize::max_depth = levels[l] - 1;
                    minimize::literal_depth = levels[l] - 2;
                    minimize::min_terms = minimize::min_literals = 1;
                    const double t = bench::cpu_now();
                    logic::BF* r = minimize::exact_cover(f, dc, levels[l]);
                    const RandomRun run{l, cut, hash_list(r->list, 14695981039346656037ull),
                                        minimize::min_terms * 2 + minimize::min_literals, bench::cpu_now() - t};
                    logic::bf_release(r);
                    if (write(fds[1], &run, sizeof run) != static_cast<ssize_t>(sizeof run)) _exit(3);
                }
            _exit(0);
        }
        close(fds[1]);
        RandomRun got[3][2];
        bool have[3][2] = {};
        RandomRun run;
        while (read(fds[0], &run, sizeof run) == static_cast<ssize_t>(sizeof run)) {
            got[run.level_index][run.cut] = run;
            have[run.level_index][run.cut] = true;
        }
        close(fds[0]);
        int st = 0;
        waitpid(pid, &st, 0);
        for (int l = 0; l < 3; ++l) {
            Tally& t = tally[l];
            if (!have[l][1]) ++t.out_of_time;
            if (!have[l][0]) ++t.full_out_of_time;
            if (!have[l][0] || !have[l][1]) continue;
            ++t.compared;
            for (int cut = 0; cut < 2; ++cut) {
                t.hash[cut] = t.hash[cut] * 31 + got[l][cut].hash;
                t.seconds[cut] += got[l][cut].seconds;
            }
            if (got[l][0].hash != got[l][1].hash) ++t.differ;
            if (got[l][1].proof > got[l][0].proof) ++t.proof_kept;
            if (got[l][1].proof < got[l][0].proof) ++t.proof_lost;
        }
        logic::bf_release(f);
        logic::bf_release(dc);
    }
    std::printf("%ld random functions of 3 to 10 variables (seed %u), %g s each at most\n", opt.random, opt.seed,
                opt.limit_s);
    std::printf("%-6s %9s %-16s %-16s %10s %10s %7s %6s %6s %9s %9s\n", "level", "compared", "full digest",
                "digest", "full secs", "secs", "differ", "kept", "lost", "full>lim", "cut>lim");
    for (int l = 0; l < 3; ++l) {
        const Tally& t = tally[l];
        std::printf("%-6d %9ld %016llx %016llx %10.3f %10.3f %7ld %6ld %6ld %9ld %9ld\n", levels[l], t.compared,
                    t.hash[0], t.hash[1], t.seconds[0], t.seconds[1], t.differ, t.proof_kept, t.proof_lost,
                    t.full_out_of_time, t.out_of_time);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--limit") && i + 1 < argc)
            opt.limit_s = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--full-limit") && i + 1 < argc)
            opt.full_limit_s = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--verify"))
            opt.verify = true;
        else if (!std::strcmp(argv[i], "--digest"))
            opt.digest = true;
        else if (!std::strcmp(argv[i], "--symmetric-only"))
            opt.pla = false;
        else if (!std::strcmp(argv[i], "--pla-only"))
            opt.symmetric = false;
        else if (!std::strcmp(argv[i], "--max-support") && i + 1 < argc)
            opt.max_support = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--full"))
            opt.full = true;
        else if (!std::strcmp(argv[i], "--compare"))
            opt.compare = true;
        else if (!std::strcmp(argv[i], "--hard"))
            opt.hard = true;
        else if (!std::strcmp(argv[i], "--random") && i + 1 < argc)
            opt.random = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            opt.seed = static_cast<unsigned>(std::atol(argv[++i]));
        else
            opt.files.push_back(bench::resolve(argv[i]));
    }
    if (opt.random > 0) {
        run_random();
        return 0;
    }
    if (opt.hard && opt.files.empty()) {
        for (const char* name : {"9sym", "Z9sym", "apex3", "ex1010", "misex3", "misex3c", "seq", "o64"})
            opt.files.push_back(bench::resolve(name));
        opt.max_support = 1 << 20;
    } else if (!opt.files.empty()) {
        opt.symmetric = false;
    }
    if (opt.files.empty()) opt.files = bench::default_files();
    if (opt.symmetric) run_symmetric();
    if (opt.pla) run_plas();
    return 0;
}
