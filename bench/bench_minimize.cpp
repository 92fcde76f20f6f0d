// Minimization at level 1 on the public two-level benchmark PLAs in
// tests/data/pla: every output of every file is minimized on its own (mode 0,
// as `minimize` does with the default settings), and one line per file
// tells the outputs, the ON-set cubes before, the cover cubes after, the
// reference's single-output count (tests/data/pla/README.md), the time to build
// the values (ON-set and OFF-set, as the PLA reader does) and the time of
// the minimizations (processor seconds of the process).
//
//   bench_minimize [--verify] [--no-fork] [--mem-limit GB] [name|file.pla ...]
//
// --verify checks every cover: it holds the whole ON-set and meets no point
// of the OFF-set. Each file runs in a child process whose address space is
// limited (default 4 GB), so that a file whose OFF-set cannot be built ends
// with the memory message of the engine instead of taking the machine.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_common.h"
#include "cells/cell.h"
#include "logic/bf.h"
#include "minimize/minimize.h"
#include "pla_load.h"

namespace {

struct Options {
    bool verify = false;
    bool fork_each = true;
    double mem_limit_gb = 4.0;
    std::vector<std::string> files;
};

struct Row {
    std::string name;
    int inputs = 0;
    int outputs = 0;
    long before = 0;
    long after = 0;
    double load_s = 0;
    double min_s = 0;
    double slowest_s = 0;
    int slowest_output = -1;
    int verified = -1;  // -1 not checked, 0 failed, 1 passed
    bool leaked = false;  // blocks, handles or cells not given back
};

double seconds_since(double t) { return bench::cpu_now() - t; }

bool run_file(const std::string& path, const Options& opt, Row& row, std::string& error) {
    bench::engine_start();
    const long blocks = logic::live_blocks;
    const long functions = logic::live_functions;
    const long cells = cells::live_cells;
    bench::Pla pla;
    const auto t0 = bench::cpu_now();
    if (!bench::load_pla(path, pla, error)) return false;
    row.load_s = seconds_since(t0);
    row.inputs = pla.inputs;
    row.outputs = pla.outputs;
    std::vector<logic::BF*> ons, offs;
    for (cells::Cell* c : pla.values) {
        row.before += logic::list_count(c->on->list);
        if (opt.verify) {
            ons.push_back(logic::bf_addref(c->on));
            offs.push_back(logic::bf_addref(c->off));
        }
    }
    const auto t1 = bench::cpu_now();
    for (int o = 0; o < pla.outputs; ++o) {
        const auto t = bench::cpu_now();
        minimize::minimize_variable(pla.values[o], 1, 0);
        const double s = seconds_since(t);
        if (s > row.slowest_s) {
            row.slowest_s = s;
            row.slowest_output = o;
        }
    }
    row.min_s = seconds_since(t1);
    for (cells::Cell* c : pla.values) row.after += logic::list_count(c->on->list);
    if (opt.verify) {
        row.verified = 1;
        for (int o = 0; o < pla.outputs; ++o) {
            if (!bench::cover_ok(pla.values[o]->on, ons[o], offs[o])) row.verified = 0;
            logic::bf_release(ons[o]);
            logic::bf_release(offs[o]);
        }
    }
    bench::free_pla(pla);
    row.leaked = logic::live_blocks != blocks || logic::live_functions != functions || cells::live_cells != cells;
    return true;
}

std::string format_row(const Row& r, const std::string& ref) {
    char buf[256];
    const char* check = r.verified < 0 ? "" : r.verified ? "  ok" : "  WRONG";
    std::snprintf(buf, sizeof buf, "%-8s %4d %4d %8ld %8ld %8s %9.3f %9.3f %9.3f (out %d)%s%s", r.name.c_str(),
                  r.inputs, r.outputs, r.before, r.after, ref.c_str(), r.load_s, r.min_s, r.slowest_s,
                  r.slowest_output, check, r.leaked ? "  LEAK" : "");
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--verify"))
            opt.verify = true;
        else if (!std::strcmp(argv[i], "--no-fork"))
            opt.fork_each = false;
        else if (!std::strcmp(argv[i], "--mem-limit") && i + 1 < argc)
            opt.mem_limit_gb = std::atof(argv[++i]);
        else
            opt.files.push_back(bench::resolve(argv[i]));
    }
    if (opt.files.empty()) opt.files = bench::default_files();
    const auto ref = bench::reference_column(6);

    std::printf("%-8s %4s %4s %8s %8s %8s %9s %9s %9s\n", "file", ".i", ".o", "before", "after", "ref",
                "load s", "min s", "slowest s");
    long total_before = 0, total_after = 0;
    double total_load = 0, total_min = 0;
    for (const std::string& path : opt.files) {
        Row row;
        row.name = std::filesystem::path(path).stem().string();
        const auto it = ref.find(row.name);
        const std::string ref_count = it == ref.end() ? "-" : it->second.substr(0, it->second.find(' '));
        std::fflush(stdout);
        if (!opt.fork_each) {
            std::string error;
            if (!run_file(path, opt, row, error)) {
                std::printf("%-8s %s\n", row.name.c_str(), error.c_str());
                continue;
            }
            std::printf("%s\n", format_row(row, ref_count).c_str());
        } else {
            int fds[2];
            if (pipe(fds) != 0) return 1;
            char log_name[] = "/tmp/bench_minimize_XXXXXX";
            const int log_fd = mkstemp(log_name);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                // The engine's messages go to the log; the row goes up the pipe.
                dup2(log_fd, 1);
                dup2(log_fd, 2);
                rlimit lim{};
                lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(opt.mem_limit_gb * 1024 * 1024 * 1024);
                setrlimit(RLIMIT_AS, &lim);
                std::string error;
                std::string text;
                if (run_file(path, opt, row, error)) {
                    text = format_row(row, ref_count);
                    char tail[128];
                    std::snprintf(tail, sizeof tail, "\t%ld %ld %.6f %.6f", row.before, row.after, row.load_s,
                                  row.min_s);
                    text += tail;
                } else {
                    text = row.name + " " + error;
                }
                if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
                _exit(0);
            }
            close(fds[1]);
            std::string text;
            char buf[512];
            ssize_t n;
            while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
            close(fds[0]);
            int status = 0;
            waitpid(pid, &status, 0);
            std::ifstream log(log_name);
            std::stringstream log_text;
            log_text << log.rdbuf();
            close(log_fd);
            unlink(log_name);
            if (text.empty()) {
                const bool memory = log_text.str().find("insufficient memory") != std::string::npos;
                std::printf("%-8s ended with %s\n", row.name.c_str(),
                            memory ? "the memory message (insufficient memory)" : "a failure");
                continue;
            }
            const std::size_t tab = text.find('\t');
            if (tab != std::string::npos) {
                std::istringstream nums(text.substr(tab + 1));
                long b, a;
                double l, m;
                nums >> b >> a >> l >> m;
                total_before += b;
                total_after += a;
                total_load += l;
                total_min += m;
                text.resize(tab);
            }
            std::printf("%s\n", text.c_str());
            continue;
        }
        total_before += row.before;
        total_after += row.after;
        total_load += row.load_s;
        total_min += row.min_s;
    }
    std::printf("%-8s %4s %4s %8ld %8ld %8s %9.3f %9.3f\n", "total", "", "", total_before, total_after, "",
                total_load, total_min);
    return 0;
}
