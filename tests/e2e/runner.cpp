// Runs the zarb binary on one case file in a fresh temporary directory and
// compares standard output, standard error, the exit status and the files
// the case names with what the case expects.
//
// usage: e2e_runner ZARB CASE-FILE
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct NamedText {
    std::string name;
    std::string text;
};

// A file or directory of the run whose permission bits are set after the
// input files are written.
struct Mode {
    std::string name;
    unsigned bits;
};

struct Case {
    std::vector<std::string> args;
    std::vector<Mode> modes;
    long memory_limit_mb = 0;         // 0: no limit
    std::vector<std::string> path;    // PATH of the run, when given
    std::vector<std::string> ignored_err;  // stderr lines holding one of these are left out
    std::vector<NamedText> files;     // put into the run directory
    std::vector<NamedText> programs;  // the same, made executable
    std::vector<NamedText> outfiles;  // must be left behind with this content
    std::string out;
    std::string err;
    std::optional<int> status;
};

[[noreturn]] void fail_setup(const std::string& what) {
    std::cerr << "e2e_runner: " << what << "\n";
    std::exit(2);
}

std::string read_file(const fs::path& p, bool* ok = nullptr) {
    std::ifstream in(p, std::ios::binary);
    if (ok) *ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> split_blanks(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

bool starts_with(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

Case parse_case(const std::string& path) {
    bool ok = false;
    std::string all = read_file(path, &ok);
    if (!ok) fail_setup("cannot read case file " + path);

    // Split into lines, each keeping its newline.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < all.size();) {
        std::size_t e = all.find('\n', i);
        std::size_t end = e == std::string::npos ? all.size() : e + 1;
        lines.push_back(all.substr(i, end - i));
        i = end;
    }
    auto bare = [](std::string l) {
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        return l;
    };

    Case c;
    bool have_args = false;
    std::size_t i = 0;
    for (; i < lines.size() && !starts_with(lines[i], "=== "); ++i) {
        std::string l = bare(lines[i]);
        if (l.empty() || l[0] == '#') continue;
        if (starts_with(l, "args:")) {
            c.args = split_blanks(l.substr(5));
            have_args = true;
            continue;
        }
        if (starts_with(l, "mode:")) {
            std::vector<std::string> w = split_blanks(l.substr(5));
            if (w.size() != 2) fail_setup(path + ": mode needs a name and octal bits");
            c.modes.push_back({w[0], static_cast<unsigned>(std::strtoul(w[1].c_str(), nullptr, 8))});
            continue;
        }
        if (starts_with(l, "memory-limit:")) {
            c.memory_limit_mb = std::atol(l.substr(13).c_str());
            if (c.memory_limit_mb <= 0) fail_setup(path + ": memory-limit needs a size in MiB");
            continue;
        }
        if (starts_with(l, "path:")) {
            c.path = split_blanks(l.substr(5));
            continue;
        }
        if (starts_with(l, "ignore-stderr-line:")) {
            std::string text = l.substr(19);
            text.erase(0, text.find_first_not_of(' '));
            if (text.empty()) fail_setup(path + ": ignore-stderr-line needs a text");
            c.ignored_err.push_back(text);
            continue;
        }
        fail_setup(path + ": unexpected line before the first section: " + l);
    }
    if (!have_args) fail_setup(path + ": no \"args:\" line");

    bool have_out = false, have_err = false;
    while (i < lines.size()) {
        std::string header = bare(lines[i]).substr(4);
        ++i;
        std::string content;
        for (; i < lines.size() && !starts_with(lines[i], "=== "); ++i) content += lines[i];
        bool noeol = header.size() >= 6 && header.compare(header.size() - 6, 6, " noeol") == 0;
        if (noeol) {
            header.erase(header.size() - 6);
            if (!content.empty() && content.back() == '\n') content.pop_back();
        }
        std::vector<std::string> words = split_blanks(header);
        if (words.empty()) fail_setup(path + ": empty section header");
        const std::string& kind = words[0];
        if (kind == "file" || kind == "outfile" || kind == "exec") {
            if (words.size() != 2) fail_setup(path + ": \"" + kind + "\" needs one file name");
            (kind == "file" ? c.files : kind == "exec" ? c.programs : c.outfiles).push_back({words[1], content});
        } else if (kind == "stdout" && words.size() == 1 && !have_out) {
            c.out = content;
            have_out = true;
        } else if (kind == "stderr" && words.size() == 1 && !have_err) {
            c.err = content;
            have_err = true;
        } else if (kind == "status" && words.size() == 2 && !c.status) {
            c.status = std::atoi(words[1].c_str());
        } else {
            fail_setup(path + ": bad section header: " + header);
        }
    }
    if (!c.status) fail_setup(path + ": no \"=== status\" section");
    return c;
}

// Shows a text so that blanks at line ends, tabs, carriage returns and a
// missing final newline can be seen.
std::string visible(const std::string& line) {
    std::string v;
    for (char ch : line) {
        if (ch == '\n') {
            v += "$";
        } else if (ch == '\t') {
            v += "\\t";
        } else if (ch == '\r') {
            v += "\\r";
        } else if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(ch));
            v += buf;
        } else {
            v += ch;
        }
    }
    if (line.empty() || line.back() != '\n') v += "   (no newline at end)";
    return v;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t e = text.find('\n', i);
        std::size_t end = e == std::string::npos ? text.size() : e + 1;
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// A line diff (longest common subsequence): "-" expected only, "+" actual only.
void print_diff(const std::string& what, const std::string& expected, const std::string& actual) {
    std::vector<std::string> a = split_lines(expected), b = split_lines(actual);
    std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    std::cout << "--- " << what << " differs (- expected, + actual; $ marks a line end)\n";
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            std::cout << "  " << visible(a[i]) << "\n";
            ++i;
            ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            std::cout << "+ " << visible(b[j]) << "\n";
            ++j;
        } else {
            std::cout << "- " << visible(a[i]) << "\n";
            ++i;
        }
    }
}

void write_inputs(const fs::path& dir, const Case& c) {
    for (const std::vector<NamedText>* list : {&c.files, &c.programs}) {
        for (const NamedText& f : *list) {
            fs::path p = dir / f.name;
            fs::create_directories(p.parent_path());
            std::ofstream out(p, std::ios::binary);
            out << f.text;
            out.close();
            if (!out) fail_setup("cannot write " + p.string());
            if (list == &c.programs) {
                std::error_code ec;
                fs::permissions(p, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                                fs::perm_options::add, ec);
                if (ec) fail_setup("cannot make " + p.string() + " executable");
            }
        }
    }
}

// True when the program was built with AddressSanitizer.
bool sanitized(const std::string& exe) {
    std::string image = read_file(exe);
    return image.find("__asan_init") != std::string::npos;
}

// Root reads and writes whatever the permission bits say: a case that sets
// modes runs its program as an unprivileged user then, in directories that
// user may use.
constexpr uid_t UNPRIVILEGED = 65534;
bool needs_drop(const Case& c) { return !c.modes.empty() && geteuid() == 0; }

void apply_modes(const fs::path& base, const fs::path& dir, const Case& c) {
    if (needs_drop(c)) {
        chmod(base.c_str(), 0755);
        chmod(dir.c_str(), 0777);
    }
    for (const Mode& m : c.modes)
        if (chmod((dir / m.name).c_str(), m.bits) != 0) fail_setup("cannot set the mode of " + m.name);
}

// The memory limit of a run: the address space (as `ulimit -v` sets it) for
// a plain build; a sanitized build reserves far more address space than that
// at its start, so its own allocator is limited instead, and its notes go to
// log files beside the run (see sanitizer_notes).
void limit_memory(const Case& c, bool asan, const fs::path& base) {
    if (c.memory_limit_mb == 0) return;
    if (!asan) {
        rlim_t bytes = static_cast<rlim_t>(c.memory_limit_mb) << 20;
        struct rlimit lim = {bytes, bytes};
        if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(127);
        return;
    }
    std::string opts;
    if (const char* old = std::getenv("ASAN_OPTIONS")) opts = std::string(old) + ":";
    opts += "allocator_may_return_null=1:soft_rss_limit_mb=" + std::to_string(c.memory_limit_mb) +
            ":log_path=" + (base / "asan").string();
    if (setenv("ASAN_OPTIONS", opts.c_str(), 1) != 0) _exit(127);
}

// What the sanitizer logged under a memory limit, less its note that the
// limit was reached: anything left is a fault.
std::string sanitizer_notes(const fs::path& base) {
    std::string notes;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(base, ec)) {
        if (e.path().filename().string().rfind("asan.", 0) != 0) continue;
        for (const std::string& line : split_lines(read_file(e.path())))
            if (line.find("soft rss limit exhausted") == std::string::npos) notes += line;
    }
    return notes;
}

// The PATH of a run: the listed directories, each relative to the run
// directory unless it is absolute; "@build" is the directory of the program
// under test, where the build also puts extmin.
std::string run_path(const std::string& exe, const fs::path& dir, const Case& c) {
    std::string path;
    for (const std::string& d : c.path) {
        if (!path.empty()) path += ':';
        if (d == "@build")
            path += fs::path(exe).parent_path().string();
        else
            path += fs::path(d).is_absolute() ? d : (dir / d).string();
    }
    return path;
}

// Standard error without the lines that the case leaves out.
std::string filter_err(const std::string& err, const Case& c) {
    if (c.ignored_err.empty()) return err;
    std::string kept;
    for (const std::string& line : split_lines(err)) {
        bool drop = false;
        for (const std::string& t : c.ignored_err)
            if (line.find(t) != std::string::npos) drop = true;
        if (!drop) kept += line;
    }
    return kept;
}

// The exit status of a skipped case (CTest's SKIP_RETURN_CODE).
constexpr int SKIP_EXIT = 77;

constexpr int SKIPPED = -2;

// Runs the program in dir with standard input from /dev/null; returns the
// exit status, -1 with a note when it was ended by a signal, or SKIPPED.
int run_program(const std::string& exe, const Case& c, const fs::path& base, const fs::path& dir,
                const fs::path& out, const fs::path& err, std::string& note) {
    bool asan = sanitized(exe);
    // The unprivileged user may not reach the program where it was built (a
    // checkout in a private directory): it runs a copy in the case's own
    // directory then, under the same name in argv[0].
    std::string prog = exe;
    if (needs_drop(c)) {
        const fs::path copy = base / "program";
        std::error_code ec;
        fs::copy_file(exe, copy, fs::copy_options::overwrite_existing, ec);
        if (ec || chmod(copy.c_str(), 0755) != 0) fail_setup("cannot copy the program for the unprivileged run");
        prog = copy.string();
    }
    pid_t pid = fork();
    if (pid < 0) fail_setup("fork failed");
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || chdir(dir.c_str()) != 0) _exit(127);
        if (!c.path.empty() && setenv("PATH", run_path(exe, dir, c).c_str(), 1) != 0) _exit(127);
        limit_memory(c, asan, base);
        if (needs_drop(c) && (setgroups(0, nullptr) != 0 || setgid(UNPRIVILEGED) != 0 ||
                              setuid(UNPRIVILEGED) != 0))
            _exit(SKIP_EXIT);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(127);
    }
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR) fail_setup("waitpid failed");
    }
    if (WIFEXITED(st) && WEXITSTATUS(st) == SKIP_EXIT && needs_drop(c)) return SKIPPED;
    if (WIFSIGNALED(st)) {
        note = "ended by signal " + std::to_string(WTERMSIG(st));
        return -1;
    }
    return WEXITSTATUS(st);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail_setup("usage: e2e_runner ZARB CASE-FILE");
    std::error_code ec;
    std::string exe = fs::absolute(argv[1], ec).string();
    Case c = parse_case(argv[2]);

    std::string tmpl = (fs::temp_directory_path() / "zarb-e2e-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) fail_setup("cannot make a temporary directory");
    fs::path base = tmpl;
    fs::path dir = base / "run";
    fs::create_directory(dir);
    write_inputs(dir, c);
    apply_modes(base, dir, c);

    std::string note;
    int status = run_program(exe, c, base, dir, base / "stdout", base / "stderr", note);
    // The owner may remove what the modes closed.
    for (const Mode& m : c.modes) chmod((dir / m.name).c_str(), 0700);
    if (status == SKIPPED) {
        fs::remove_all(base, ec);
        std::cout << "SKIP " << argv[2]
                  << ": the case sets file modes, which bind only an unprivileged user, and the "
                     "run could not change to one\n";
        return SKIP_EXIT;
    }
    std::string out = read_file(base / "stdout");
    std::string err = filter_err(read_file(base / "stderr"), c);

    bool passed = true;
    if (status != *c.status) {
        std::cout << "--- exit status: expected " << *c.status << ", got "
                  << (status < 0 ? note : std::to_string(status)) << "\n";
        passed = false;
    }
    if (out != c.out) {
        print_diff("standard output", c.out, out);
        passed = false;
    }
    if (err != c.err) {
        print_diff("standard error", c.err, err);
        passed = false;
    }
    if (std::string notes = sanitizer_notes(base); !notes.empty()) {
        std::cout << "--- the sanitizer reported:\n" << notes;
        passed = false;
    }
    for (const NamedText& f : c.outfiles) {
        bool exists = false;
        std::string text = read_file(dir / f.name, &exists);
        if (!exists) {
            std::cout << "--- output file " << f.name << " was not left behind\n";
            passed = false;
        } else if (text != f.text) {
            print_diff("output file " + f.name, f.text, text);
            passed = false;
        }
    }
    fs::remove_all(base, ec);
    std::cout << (passed ? "PASS " : "FAIL ") << argv[2] << "\n";
    return passed ? 0 : 1;
}
