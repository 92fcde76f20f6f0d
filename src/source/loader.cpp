// The source store: preprocessed text cut into segments of one line each,
// with defined names replaced by their bodies.
#include <algorithm>
#include <cstring>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include "base/diag.h"
#include "base/run.h"
#include "base/mem.h"
#include "source/preproc.h"
#include "source/store.h"
#include "source/token_cache.h"

namespace source {

using base::Msg;
using base::Severity;

Segment* store_head = nullptr;

namespace {

constexpr int RUN_MAX = 256;  // characters collected for one segment

Segment* store_tail = nullptr;

// Segments are cut from large chunks, one after the other: a line costs its
// text and the segment's fields, nothing for the allocator.  Each chunk
// starts with the link to the chunk before it.
constexpr std::size_t CHUNK_BYTES = std::size_t{1} << 20;
struct Chunk {
    Chunk* previous;
    std::size_t size;
};
Chunk* last_chunk = nullptr;
std::size_t chunk_used = 0;  // bytes of last_chunk handed out, its header included

// Under AddressSanitizer every segment is followed by bytes that may not be
// touched, so that reading past a segment's text is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t RED_ZONE = 16;
void poison(void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void unpoison(void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
constexpr std::size_t RED_ZONE = 0;
void poison(void*, std::size_t) {}
void unpoison(void*, std::size_t) {}
#endif

void* store_alloc(std::size_t wanted) {
    std::size_t size = (wanted + RED_ZONE + alignof(Segment) - 1) / alignof(Segment) * alignof(Segment);
    if (!last_chunk || chunk_used + size > last_chunk->size) {
        const std::size_t header = (sizeof(Chunk) + alignof(Segment) - 1) / alignof(Segment) * alignof(Segment);
        const std::size_t bytes = std::max(CHUNK_BYTES, header + size);
        auto* c = static_cast<Chunk*>(base::mem_alloc(bytes));
        c->previous = last_chunk;
        c->size = bytes;
        last_chunk = c;
        chunk_used = header;
        poison(reinterpret_cast<char*>(c) + header, bytes - header);
    }
    void* p = reinterpret_cast<char*>(last_chunk) + chunk_used;
    chunk_used += size;
    unpoison(p, wanted);
    return p;
}

void store_release() {
    while (last_chunk) {
        Chunk* c = last_chunk;
        last_chunk = c->previous;
        unpoison(c, c->size);
        base::mem_free(c, c->size);
    }
    chunk_used = 0;
}

// Whether the text scanned for defined names is inside a string literal; it
// carries over from one collected run to the next.
bool scan_in_string = false;
bool scan_escape = false;

void add_segment(const char* text, int len, int line, int column, const char* file,
                 const MacroOrigin* origin) {
    if (len <= 0) return;
    auto* s = static_cast<Segment*>(store_alloc(sizeof(Segment) + static_cast<std::size_t>(len) + 1));
    s->next = nullptr;
    s->line = line;
    s->column = column;
    s->file = file;
    s->origin = origin;
    s->len = len;
    s->text = reinterpret_cast<char*>(s + 1);
    std::memcpy(s->text, text, static_cast<std::size_t>(len));
    s->text[len] = '\0';
    if (store_tail) {
        store_tail->next = s;
    } else {
        store_head = s;
    }
    store_tail = s;
}

bool name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
}
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9'); }

// Stores one collected run, each defined name in it replaced by a segment
// holding a copy of its body.  Bodies are not scanned again.
void store_run(const char* buf, int n, int line, int col, const char* file) {
    if (!pp_has_macros()) {
        add_segment(buf, n, line, col, file, nullptr);
        return;
    }
    int done = 0;  // characters of buf already stored
    int i = 0;
    while (i < n) {
        char c = buf[i];
        if (scan_in_string) {
            if (scan_escape) {
                scan_escape = false;
            } else if (c == '\\') {
                scan_escape = true;
            } else if (c == '"') {
                scan_in_string = false;
            }
            ++i;
            continue;
        }
        if (c == '"') {
            scan_in_string = true;
            ++i;
            continue;
        }
        if (!name_start(c)) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && name_char(buf[j])) ++j;
        const MacroBody* body = j - i <= MACRO_NAME_MAX
                                    ? pp_find_macro(buf + i, static_cast<std::size_t>(j - i))
                                    : nullptr;
        if (body) {
            add_segment(buf + done, i - done, line, col + done, file, nullptr);
            if (body->len > 0) {
                auto* o = static_cast<MacroOrigin*>(base::mem_alloc(sizeof(MacroOrigin)));
                o->line = line;
                o->column = col + i;
                o->file = file;
                add_segment(body->text, static_cast<int>(body->len), body->line, body->column,
                            body->file, o);
            }
            done = j;
        }
        i = j;
    }
    add_segment(buf + done, n - done, line, col + done, file, nullptr);
}

int next_tab_stop(int col) { return ((col - 1) / 8 + 1) * 8 + 1; }

}  // namespace

void free_store() {
    token_cache_clear();
    while (store_head) {
        Segment* s = store_head;
        store_head = s->next;
        if (s->origin) base::mem_free(const_cast<MacroOrigin*>(s->origin), sizeof(MacroOrigin));
    }
    store_release();
    store_tail = nullptr;
}

void load_source() {
    free_store();
    pp_start();
    scan_in_string = false;
    scan_escape = false;

    PChar pc = pp_next();
    for (;;) {
        // Blanks, tabs and line ends between runs (inside a string only line
        // ends); everything inside a false conditional region.
        for (;;) {
            if (pp_skip_depth() == 0) {
                if (pc.ch == END_OF_INPUT) {
                    if (pp_end_counter() >= 3) {
                        pp_finish();
                        return;
                    }
                } else if (pc.ch != '\n' && (pc.in_string || (pc.ch != ' ' && pc.ch != '\t'))) {
                    break;
                }
            }
            pc = pp_next();
        }

        // Collect a run of characters that follow each other on one line.
        char buf[RUN_MAX + 16];
        int n = 0;
        const int run_line = pc.line;
        const int run_col = pc.col;
        const char* file = reading_file_name();
        bool ends_in_string = false;
        for (;;) {
            int expect_col;
            bool wide_tab = false;
            if (pc.ch == '\t') {
                // a tab is stored as blanks up to the next tab stop
                expect_col = next_tab_stop(pc.col);
                wide_tab = expect_col - pc.col > 1;
                for (int c = pc.col; c < expect_col; ++c) buf[n++] = ' ';
            } else {
                buf[n++] = static_cast<char>(pc.ch);
                expect_col = pc.col + 1;
            }
            ends_in_string = pc.string_open;
            pc = pp_next();
            if (wide_tab || n >= RUN_MAX || pc.ch == END_OF_INPUT || pc.ch == '\n' ||
                pc.after_comment || pc.line != run_line || pc.col != expect_col) {
                break;
            }
        }
        if (n >= RUN_MAX - 1) {
            pp_report("line too long", base::Severity::ContinueChecking, run_line);
            base::exit_run(2);
        }
        char last = buf[n - 1];
        if (last != ' ' && last != '\t' && !ends_in_string) buf[n++] = ' ';
        store_run(buf, n, run_line, run_col, file);
    }
}

}  // namespace source
