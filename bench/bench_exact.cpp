// Exact minimization (level 62, mode 0, as `lminimize(62, f)` does it) of
// symmetric functions of 6 to 9 variables, whose covers have cyclic cores,
// and of every output of the benchmark PLAs in tests/data/pla whose support
// (the variables of its ON-set and OFF-set) has at most 20 variables. Each
// minimization runs in a child process with a processor-time limit, so one
// hard output cannot hold up the table.
//
//   bench_exact [--limit SECONDS] [--verify] [--digest] [--symmetric-only] [--pla-only] [name|file.pla ...]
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
// changes when any cover changes.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_common.h"
#include "cells/cell.h"
#include "pla_load.h"

namespace {

struct Options {
    double limit_s = 60;
    double mem_limit_gb = 4.0;
    bool verify = false;
    bool digest = false;
    bool symmetric = true;
    bool pla = true;
    int max_support = 20;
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
// time and memory; the child reports through a pipe.
Result minimize_in_child(cells::Cell* cell) {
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
        cpu.rlim_cur = cpu.rlim_max = static_cast<rlim_t>(opt.limit_s + 1);
        setrlimit(RLIMIT_CPU, &cpu);
        rlimit mem{};
        mem.rlim_cur = mem.rlim_max = static_cast<rlim_t>(opt.mem_limit_gb * 1024 * 1024 * 1024);
        setrlimit(RLIMIT_AS, &mem);
        logic::BF* on = logic::bf_addref(cell->on);
        cells::logic_need_off(cell);
        logic::BF* off = logic::bf_addref(cell->off);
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
    res.status = (WIFSIGNALED(st) && (WTERMSIG(st) == SIGXCPU || WTERMSIG(st) == SIGKILL)) || used >= opt.limit_s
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

void run_symmetric() {
    const std::vector<Symmetric> cases = {
        {6, {1, 2, 3, 4, 5}}, {7, {1, 2, 3, 4, 5, 6}}, {8, {1, 2, 3, 4, 5, 6, 7}}, {9, {1, 2, 3, 4, 5, 6, 7, 8}},
        {6, {2, 3, 4}},       {7, {2, 3, 4, 5}},       {8, {3, 4, 5}},             {9, {3, 4, 5, 6}},
        {6, {1, 2, 4, 5}},    {7, {1, 3, 5}},          {8, {2, 3, 5, 6}},          {9, {2, 4, 6, 8}},
    };
    std::printf("%-22s %4s %6s %6s %8s %-11s %9s\n", "symmetric", "vars", "points", "terms", "literals", "proven",
                "seconds");
    bench::engine_start();
    for (const Symmetric& s : cases) {
        cells::Cell* c = symmetric_cell(s);
        const long points = logic::list_count(c->on->list);
        const Result r = minimize_in_child(c);
        if (r.status == 1)
            std::printf("%-22s %4d %6ld %6s %8s %-11s %9s\n", name_of(s).c_str(), s.n, points, "-", "-",
                        "out of time", ("> " + std::to_string(static_cast<int>(opt.limit_s))).c_str());
        else if (r.status == 2)
            std::printf("%-22s %4d %6ld failed\n", name_of(s).c_str(), s.n, points);
        else
            std::printf("%-22s %4d %6ld %6ld %8ld %-11s %9.3f%s%s\n", name_of(s).c_str(), s.n, points, r.terms,
                        r.literals, proof(r), r.seconds, r.status == 3 ? "  WRONG COVER" : "",
                        digest_text(r.hash).c_str());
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
        const Result r = minimize_in_child(pla.values[static_cast<std::size_t>(o)]);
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
    std::fprintf(row_out, "%-8s %4d %4d %6d %7ld %6d %5d %9.3f %-16s %-26s %s%s%s%s\n", name.c_str(), row.inputs,
                row.outputs, row.run, row.terms, row.proven, row.out_of_time, row.seconds, slow, ref.c_str(), match,
                row.failed ? "  FAILED" : "", row.wrong ? "  WRONG COVER" : "", digest_text(row.hash).c_str());
}

// Each file in a child limited in memory: a file whose OFF-sets cannot be
// built ends there.
void run_plas() {
    const auto ref = bench::reference_column(7);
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

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--limit") && i + 1 < argc)
            opt.limit_s = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--verify"))
            opt.verify = true;
        else if (!std::strcmp(argv[i], "--digest"))
            opt.digest = true;
        else if (!std::strcmp(argv[i], "--symmetric-only"))
            opt.pla = false;
        else if (!std::strcmp(argv[i], "--pla-only"))
            opt.symmetric = false;
        else
            opt.files.push_back(bench::resolve(argv[i]));
    }
    if (!opt.files.empty()) opt.symmetric = false;
    if (opt.files.empty()) opt.files = bench::default_files();
    if (opt.symmetric) run_symmetric();
    if (opt.pla) run_plas();
    return 0;
}
