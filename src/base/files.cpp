// Files of a run: opening for reading, the identities of the files a run
// reads, and checked writes.
#include "base/files.h"

#include <sys/stat.h>

#include "base/diag.h"
#include "base/run.h"

namespace base {

bool write_failed = false;

namespace {

// The identity of a file: the same file under any name.
struct Identity {
    dev_t dev;
    ino_t ino;
};

// Every file that the run has read or will read: the source and the data
// files named on the command line, zarb.def, every #include file and every
// file opened for reading while the program runs.  A file read again is kept
// once.
constexpr int KEPT_MAX = 1024;
Identity kept[KEPT_MAX];
int kept_count = 0;

void keep(dev_t dev, ino_t ino) {
    for (int i = 0; i < kept_count; ++i)
        if (kept[i].dev == dev && kept[i].ino == ino) return;
    if (kept_count < KEPT_MAX) kept[kept_count++] = {dev, ino};
}

bool failure_reported = false;

// The first failed write reports message 85 and ends the run; while the run
// is already ending, the message is only printed (once) and the status
// becomes 2.
void write_failure() {
    write_failed = true;
    if (failure_hook) failure_hook(Failure::Write);
    if (failure_reported) return;
    failure_reported = true;
    if (!run_ending) report(Msg::WriteError, Severity::Fatal, nullptr);
    print_fatal(message_table[static_cast<int>(Msg::WriteError)]);
}

// Only a regular file can be emptied by opening it for output.
bool regular_file(const char* name, struct stat& st) {
    return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

bool same_open_file(FILE* f, const struct stat& st) {
    struct stat open_st;
    return f && fstat(fileno(f), &open_st) == 0 && open_st.st_dev == st.st_dev &&
           open_st.st_ino == st.st_ino;
}

}  // namespace

FILE* open_read(const char* name, bool keep_it) {
    FILE* f = std::fopen(name, "r");
    struct stat st;
    if (f && fstat(fileno(f), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            std::fclose(f);
            return nullptr;
        }
        if (keep_it && S_ISREG(st.st_mode)) keep(st.st_dev, st.st_ino);
    }
    return f;
}

void keep_input_identity(const char* name) {
    struct stat st;
    if (regular_file(name, st)) keep(st.st_dev, st.st_ino);
}

bool is_input_file(const char* name) {
    struct stat st;
    if (!regular_file(name, st)) return false;
    for (int i = 0; i < kept_count; ++i)
        if (kept[i].dev == st.st_dev && kept[i].ino == st.st_ino) return true;
    if (same_open_file(source_file, st)) return true;
    for (int i = 1; i <= MAX_DATA_FILES; ++i)
        if (same_open_file(data_files[i].fp, st)) return true;
    return false;
}

void out_text(FILE* f, std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) write_failure();
    if (std::ferror(f)) write_failure();
}

void out_vformat(FILE* f, const char* format, std::va_list ap) {
    if (std::vfprintf(f, format, ap) < 0 || std::ferror(f)) write_failure();
}

void out_format(FILE* f, const char* format, ...) {
    std::va_list ap;
    va_start(ap, format);
    out_vformat(f, format, ap);
    va_end(ap);
}

void out_flush(FILE* f) {
    if (f && (std::fflush(f) != 0 || std::ferror(f))) write_failure();
}

void out_close(FILE* f) {
    if (std::fclose(f) != 0) write_failure();
}

}  // namespace base
