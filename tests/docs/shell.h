// What the documentation tests share: a scratch directory of their own and
// shell commands run there with their output and exit status.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace docs_test {

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir() {
        char tmpl[] = "/tmp/zarb-docs-XXXXXX";
        if (mkdtemp(tmpl)) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

struct CommandResult {
    std::string output;  // standard output and standard error, as one stream
    int status = -1;     // exit status, or -1 when the shell did not exit
};

// Runs `command` with /bin/sh in `dir`, standard input from /dev/null and
// standard error joined to standard output.
inline CommandResult run_shell(const std::string& command, const std::filesystem::path& dir) {
    std::string full = "cd '" + dir.string() + "' && ( " + command + " ) </dev/null 2>&1";
    CommandResult r;
    std::fflush(nullptr);
    FILE* p = popen(full.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool write_file(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The text with each line numbered and its end marked by '$', for messages
// that must show trailing blanks and missing newlines.
inline std::string show_lines(const std::string& text) {
    std::ostringstream s;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        bool last = end == std::string::npos;
        s << "    |" << text.substr(start, last ? std::string::npos : end - start) << (last ? "" : "$") << '\n';
        if (last) break;
        start = end + 1;
    }
    return s.str();
}

}  // namespace docs_test
