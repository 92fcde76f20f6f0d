// Runs extmin over every PLA of a folder and prints, per file, the
// reference term count (from the folder's README.md table), extmin's term
// count, user CPU time, peak resident memory, and whether `extmin --check`
// proves the result equal to the input.  With --wide, the same for COUNT
// random fd functions of 40 to 70 inputs, 100 to 200 terms and one to four
// outputs, against the terms of one pass of expansion and irredundancy and
// the goal of 2 s each.
//
//   extmin_table EXTMIN_BINARY PLA_FOLDER [extmin options...]
//   extmin_table EXTMIN_BINARY --wide [COUNT]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "wide.h"

namespace {

// The status is the child's exit code, 127 when its output could not be redirected or the program
// not started, and 128 when it did not exit normally. On Linux the peak memory is in kilobytes.
struct Run {
    int status = -1;
    double user = 0;
    long rss_kb = 0;
};

// Runs argv with standard output to out_path (or /dev/null).
Run run(const std::vector<std::string>& args, const std::string& out_path) {
    Run r;
    std::fflush(stdout);  // the child must not write our buffer again
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string out = out_path.empty() ? "/dev/null" : out_path;
        // Opening with "w" empties the file, so terms of the previous PLA cannot be counted for
        // this one. The child leaves through _exit, which does not flush stdio buffers copied from
        // the parent.
        if (!std::freopen(out.c_str(), "w", stdout)) _exit(127);
        if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
        std::vector<char*> av;
        for (const std::string& a : args) av.push_back(const_cast<char*>(a.c_str()));
        av.push_back(nullptr);
        // execv does not search PATH, so the program must be given as a path. It returns only on
        // failure.
        execv(av[0], av.data());
        _exit(127);
    }
    int st = 0;
    rusage ru{};
    // wait4 reports the usage of this one child, whereas RUSAGE_CHILDREN would add up all the
    // children waited for so far.
    wait4(pid, &st, 0, &ru);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    r.user = static_cast<double>(ru.ru_utime.tv_sec) + static_cast<double>(ru.ru_utime.tv_usec) / 1e6;
    r.rss_kb = ru.ru_maxrss;
    return r;
}

// "| name | .i | .o | lines | multi-output | ..." rows of the README table.
std::map<std::string, std::string> references(const std::string& dir) {
    std::map<std::string, std::string> ref;
    std::ifstream in(dir + "/README.md");
    std::string line;
    while (std::getline(in, line)) {
        // Only lines that start with a bar and a space count as rows, which passes over a "|---"
        // separator.
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes the name cell 0 and the multi-output count cell 4.
        std::stringstream ss(line.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|')) {
            const auto b = cell.find_first_not_of(' ');
            const auto e = cell.find_last_not_of(' ');
            // A blank cell has no first non-space character and becomes an empty string; " 12 "
            // has b = 1 and e = 2, which gives "12".
            cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
        }
        if (cells.size() >= 5) ref[cells[0]] = cells[4];
    }
    return ref;
}

long count_terms(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    long n = 0;
    // Set by a .type line for fd or fr, which has to come before the rows it affects. Without it
    // every row with an output part counts.
    bool fd = false;
    while (std::getline(in, line)) {
        if (line == ".type fd" || line == ".type fr") fd = true;
        if (line.empty() || line[0] == '.' || line[0] == '#') continue;
        // The search for a "1" starts at this space, so ones in the input part do not count: under
        // fd, "1-0 01" is a term and "1-0 0-" is not.
        const auto sp = line.find(' ');
        if (sp == std::string::npos) continue;
        // ON terms only: a DC or OFF term has no "1" among its outputs.
        if (fd && line.find('1', sp) == std::string::npos) continue;
        ++n;
    }
    return n;
}

// The wide random functions of seeds 1..count.
int wide_table(const std::string& bin, int count) {
    const std::string base = std::filesystem::temp_directory_path().string() + "/extmin_wide_" +
                             std::to_string(getpid());
    const std::string in = base + ".pla", out = base + ".out";
    std::printf("| seed | .i | .o | terms | one pass | extmin | user time (s) | check |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    double worst = 0, total = 0;
    int failures = 0, slow = 0, worse = 0;
    for (int seed = 1; seed <= count; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        const std::string text = wide::random_pla(rng);
        std::ofstream(in) << text;
        int ni = 0, no = 0;
        std::sscanf(text.c_str(), ".i %d\n.o %d", &ni, &no);
        const long terms = std::count(text.begin(), text.end(), '\n') - 4;
        const long pass = wide::one_pass_terms(in.c_str());
        const Run r = run({bin, in}, out);
        const long n = r.status == 0 ? count_terms(out) : -1;
        const Run c = run({bin, "--check", in, out}, "");
        if (r.status != 0 || c.status != 0) ++failures;
        if (r.user >= 2.0) ++slow;
        if (n > pass) ++worse;
        worst = std::max(worst, r.user);
        total += r.user;
        std::printf("| %d | %d | %d | %ld | %ld | %ld | %.2f | %s |\n", seed, ni, no, terms, pass, n, r.user,
                    c.status == 0 ? "equal" : "FAILED");
        std::fflush(stdout);
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::printf("\n%d functions: %.2f s in all, slowest %.2f s, %d at 2 s or more, %d worse than one pass, "
                "%d failed\n",
                count, total, worst, slow, worse, failures);
    return failures || slow || worse ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[2]) == "--wide") return wide_table(argv[1], argc > 3 ? std::atoi(argv[3]) : 100);
    if (argc < 3) {
        std::fprintf(stderr, "usage: extmin_table EXTMIN PLA_FOLDER [options]\n"
                             "       extmin_table EXTMIN --wide [COUNT]\n");
        return 2;
    }
    const std::string bin = argv[1];
    const std::string dir = argv[2];
    std::vector<std::string> opts(argv + 3, argv + argc);
    auto ref = references(dir);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".pla") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    const std::string tmp = std::filesystem::temp_directory_path().string() + "/extmin_table_" +
                            std::to_string(getpid()) + ".pla";
    std::printf("| file | reference cubes | extmin cubes | user time (s) | peak RSS (MB) | check |\n");
    std::printf("|---|---|---|---|---|---|\n");
    long ref_total = 0, our_total = 0;
    double worst = 0;
    int failures = 0;
    for (const std::string& f : files) {
        const std::string name = std::filesystem::path(f).stem().string();
        std::vector<std::string> args{bin};
        args.insert(args.end(), opts.begin(), opts.end());
        args.push_back(f);
        const Run r = run(args, tmp);
        long n = r.status == 0 ? count_terms(tmp) : -1;
        const Run c = run({bin, "--check", f, tmp}, "");
        const std::string rf = ref.count(name) ? ref[name] : "?";
        const long rn = std::atol(rf.c_str());
        if (rn > 0 && n >= 0) {
            ref_total += rn;
            our_total += n;
        }
        if (r.status != 0 || c.status != 0 || (rn > 0 && n > rn)) ++failures;
        worst = std::max(worst, r.user);
        std::printf("| %s | %s | %ld | %.2f | %.1f | %s |\n", name.c_str(), rf.c_str(), n, r.user,
                    static_cast<double>(r.rss_kb) / 1024.0, c.status == 0 ? "equal" : "FAILED");
        std::fflush(stdout);
    }
    std::remove(tmp.c_str());
    std::printf("\ntotal (files with a reference): reference %ld, extmin %ld; slowest %.2f s; "
                "%d file(s) failing a goal\n",
                ref_total, our_total, worst, failures);
    return failures ? 1 : 0;
}
