// The output files of a run: opened at once, emptied once the sources are
// loaded, never two names for one file, and whole files written through a
// temporary file.
#include "base/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/files.h"
#include "base/run.h"

namespace base {

namespace {

// Where a name leads: the file when it exists, and always the directory it
// stands in with the last component, so that two names of a file that does
// not exist yet are seen to be one.
struct NameIdentity {
    bool exists = false;
    bool regular = false;
    dev_t dev = 0;
    ino_t ino = 0;
    bool dir_known = false;
    dev_t dir_dev = 0;
    ino_t dir_ino = 0;
    std::string leaf;
};

NameIdentity identity_of(const char* name) {
    NameIdentity id;
    struct stat st;
    if (stat(name, &st) == 0) {
        id.exists = true;
        id.regular = S_ISREG(st.st_mode);
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    }
    const char* slash = std::strrchr(name, '/');
    std::string dir = slash ? std::string(name, slash == name ? 1 : slash - name) : ".";
    id.leaf = slash ? slash + 1 : name;
    if (stat(dir.c_str(), &st) == 0) {
        id.dir_known = true;
        id.dir_dev = st.st_dev;
        id.dir_ino = st.st_ino;
    }
    return id;
}

// Devices and the process's own descriptors (/dev/null, /dev/stdout) may be
// named for any number of outputs: only files are kept apart.
bool shared_name(const char* name, const NameIdentity& id) {
    if (std::strncmp(name, "/dev/", 5) == 0 || std::strncmp(name, "/proc/", 6) == 0) return true;
    return id.exists && !id.regular;
}

bool same_target(const NameIdentity& a, const NameIdentity& b) {
    if (a.exists && b.exists) return a.dev == b.dev && a.ino == b.ino;
    return a.dir_known && b.dir_known && a.dir_dev == b.dir_dev && a.dir_ino == b.dir_ino &&
           !a.leaf.empty() && a.leaf == b.leaf;
}

struct Output {
    const char* name;
    OutputRole role;
    FILE* fp;  // null for a reserved whole file
    NameIdentity id;
};

constexpr int OUTPUTS_MAX = 32;
Output outputs[OUTPUTS_MAX];
int output_count = 0;
bool settled = false;

// The -L file while the outputs are not settled, and the memory stream that
// stands in for it as error_stream.
FILE* list_file = nullptr;
const char* list_name = nullptr;
char* list_buffer = nullptr;
std::size_t list_size = 0;

// The output already named for the file that name leads to, or null.
const Output* output_named(const char* name, const NameIdentity& id) {
    if (shared_name(name, id)) return nullptr;
    for (int i = 0; i < output_count; ++i)
        if (!shared_name(outputs[i].name, outputs[i].id) && same_target(outputs[i].id, id)) return &outputs[i];
    return nullptr;
}

bool name_taken(const char* name, const NameIdentity& id) { return output_named(name, id) != nullptr; }

bool remember(const char* name, OutputRole role, FILE* fp, const NameIdentity& id) {
    if (output_count >= OUTPUTS_MAX) return false;
    outputs[output_count++] = Output{name, role, fp, id};
    return true;
}

// The identity of an open stream's file, refreshed after opening created it.
void refresh_identity(Output& out) {
    if (!out.fp) {
        out.id = identity_of(out.name);
        return;
    }
    struct stat st;
    if (fstat(fileno(out.fp), &st) == 0) {
        out.id.exists = true;
        out.id.regular = S_ISREG(st.st_mode);
        out.id.dev = st.st_dev;
        out.id.ino = st.st_ino;
    }
}

bool is_read_file(const Output& out) { return out.id.exists && is_input_file(out.name); }

// Copies what was written to the diagnostics while they were held in memory
// to f, and makes f the diagnostics stream.
void release_list_to(FILE* f) {
    if (!list_file) return;
    FILE* memory = error_stream;
    std::fflush(memory);
    error_stream = f;
    out_text(f, std::string_view(list_buffer ? list_buffer : "", list_size));
    std::fclose(memory);
    std::free(list_buffer);
    list_buffer = nullptr;
    list_file = nullptr;
}

}  // namespace

FILE* open_output(const char* name, OutputRole role) {
    if (is_input_file(name)) return nullptr;
    NameIdentity id = identity_of(name);
    if (name_taken(name, id) || output_count >= OUTPUTS_MAX) return nullptr;
    int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        return nullptr;
    }
    remember(name, role, f, id);
    refresh_identity(outputs[output_count - 1]);
    return f;
}

void close_output(FILE* f) {
    for (int i = 0; i < output_count; ++i) {
        if (outputs[i].fp != f) continue;
        outputs[i] = outputs[--output_count];
        break;
    }
    out_close(f);
}

bool open_list_output(const char* name) {
    FILE* f = *name ? open_output(name, OutputRole::List) : nullptr;
    if (!f) return false;
    if (list_file) release_list_to(list_file);
    FILE* memory = open_memstream(&list_buffer, &list_size);
    if (!memory) {
        error_stream = f;
        return true;
    }
    list_file = f;
    list_name = name;
    error_stream = memory;
    return true;
}

bool reserve_output(const char* name, OutputRole role) {
    if (!*name || is_input_file(name)) return false;
    NameIdentity id = identity_of(name);
    if (name_taken(name, id)) return false;
    return remember(name, role, nullptr, id);
}

bool is_output_file(const char* name) {
    OutputRole role;
    return is_output_file(name, role);
}

bool is_output_file(const char* name, OutputRole& role) {
    NameIdentity id = identity_of(name);
    const Output* out = output_named(name, id);
    if (out) role = out->role;
    return out != nullptr;
}

const char* settle_outputs(OutputRole& role) {
    if (settled) return nullptr;
    settled = true;
    const char* refused = nullptr;
    bool list_is_read = false;
    for (int i = 0; i < output_count; ++i) {
        Output& out = outputs[i];
        refresh_identity(out);
        if (is_read_file(out)) {
            // Left as it was; the first one is refused.
            if (out.fp && out.fp == list_file) list_is_read = true;
            if (!refused) {
                refused = out.name;
                role = out.role;
            }
            continue;
        }
        // Nothing has been written to it: the stream still stands at 0.
        if (out.fp && out.id.regular && ftruncate(fileno(out.fp), 0) != 0) write_failed = true;
    }
    if (list_file) {
        if (list_is_read) {
            FILE* f = list_file;
            release_list_to(stdout);
            std::fclose(f);
        } else {
            release_list_to(list_file);
        }
    }
    return refused;
}

bool write_whole_file(const char* name, std::string_view content) {
    std::string tmp = std::string(name) + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;  // errno says why
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // The new file gets the permissions a file created by fopen would have.
    mode_t mask = umask(0);
    umask(mask);
    if (ok && fchmod(fd, 0666 & ~mask) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(tmp.c_str(), name) != 0) ok = false;
    if (!ok) {
        int why = errno;
        unlink(tmp.c_str());
        errno = why;
    }
    return ok;
}

}  // namespace base
