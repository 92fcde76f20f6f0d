// Output files written beside their target and renamed into place.
#include "extmin/output.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "base/files.h"

namespace extmin {

namespace {

// The temporary file being written (empty: none) and the target it
// replaces.  Fixed arrays, so that a signal handler may read them.
char temp_path[PATH_MAX + 32];
char target_path[PATH_MAX + 1];

// The name to write beside: a symbolic link is followed, so that the file
// it names is replaced and the link stays.
std::string real_target(const char* path) {
    char* r = realpath(path, nullptr);
    if (!r) return path;
    std::string s = r;
    std::free(r);
    return s;
}

}  // namespace

std::string output_is_input(const char* out, const char* in) {
    struct stat a, b;
    if (stat(out, &a) != 0 || stat(in, &b) != 0) return {};
    if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return {};
    return std::string(out) + ": is the input file " + in + "; name another output file";
}

std::FILE* output_open(const char* path, std::string& err) {
    struct stat st;
    const bool exists = stat(path, &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        std::FILE* f = std::fopen(path, "w");
        if (!f) err = std::string(path) + ": cannot open for writing: " + std::strerror(errno);
        return f;
    }
    const std::string target = exists ? real_target(path) : std::string(path);
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base_name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string temp = dir + "." + base_name + ".extmin-XXXXXX";
    if (target.size() > PATH_MAX || temp.size() >= sizeof temp_path) {
        err = std::string(path) + ": cannot open for writing: the name is too long";
        return nullptr;
    }
    std::memcpy(target_path, target.c_str(), target.size() + 1);
    std::memcpy(temp_path, temp.c_str(), temp.size() + 1);
    const int fd = mkstemp(temp_path);
    if (fd < 0) {
        temp_path[0] = '\0';
        err = std::string(path) + ": cannot open for writing: " + std::strerror(errno);
        return nullptr;
    }
    // The mode the file would have had: the old one, or the usual one for a
    // new file.
    mode_t mode = exists ? st.st_mode & 07777 : 0;
    if (!exists) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    (void)fchmod(fd, mode);
    std::FILE* f = fdopen(fd, "w");
    if (!f) {
        err = std::string(path) + ": cannot open for writing: " + std::strerror(errno);
        close(fd);
        output_discard();
    }
    return f;
}

bool output_commit(std::FILE* f, std::string& err) {
    base::out_close(f);
    if (temp_path[0] == '\0') return true;
    if (std::rename(temp_path, target_path) != 0) {
        err = std::string(target_path) + ": cannot replace: " + std::strerror(errno);
        output_discard();
        return false;
    }
    temp_path[0] = '\0';
    return true;
}

void output_discard() {
    if (temp_path[0] != '\0') unlink(temp_path);
    temp_path[0] = '\0';
}

}  // namespace extmin
