// An open-addressing table of the tokens read, keyed by the address of their
// first character in the store.  The table holds entry numbers; the entries
// lie in chunks that never move, so the table grows without copying them.
#include "source/token_cache.h"

#include <cstring>

#include "base/mem.h"

namespace source {

namespace {

// Past this many tokens the table stops growing; tokens beyond are read
// from their characters as before.  The cache of a long source costs a
// fixed 22 MiB at most.
constexpr std::size_t MAX_ENTRIES = std::size_t{1} << 18;
constexpr std::size_t CHUNK = 4096;  // entries per chunk

CachedToken* chunks[MAX_ENTRIES / CHUNK];
std::uint32_t* table = nullptr;  // entry number + 1, or 0 for a free slot
std::size_t capacity = 0;        // a power of two, or 0
std::size_t used = 0;

const char* key_of(Mark at) { return at.seg->text + at.off; }

CachedToken& entry(std::uint32_t n) { return chunks[n / CHUNK][n % CHUNK]; }

std::size_t slot_of(const char* key) {
    auto v = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((v * 0x9E3779B97F4A7C15ull) >> 20) & (capacity - 1);
}

std::uint32_t* probe(const char* key) {
    std::size_t i = slot_of(key);
    while (table[i] && entry(table[i] - 1).key != key) i = (i + 1) & (capacity - 1);
    return &table[i];
}

void grow() {
    std::uint32_t* old = table;
    std::size_t old_capacity = capacity;
    capacity = capacity ? 2 * capacity : 1024;
    table = static_cast<std::uint32_t*>(base::mem_alloc(sizeof(std::uint32_t) * capacity));
    std::memset(table, 0, sizeof(std::uint32_t) * capacity);
    for (std::size_t i = 0; i < old_capacity; ++i)
        if (old[i]) *probe(entry(old[i] - 1).key) = old[i];
    if (old) base::mem_free(old, sizeof(std::uint32_t) * old_capacity);
}

}  // namespace

CachedToken* token_entry = nullptr;

CachedToken* token_cache_find(Mark at) {
    if (!table || !at.seg) return nullptr;
    std::uint32_t n = *probe(key_of(at));
    return n ? &entry(n - 1) : nullptr;
}

CachedToken* token_cache_add(Mark at, const ReaderState& after, const char* raw, const char* lower,
                             int len, std::uint32_t hash) {
    if (!at.seg || used >= MAX_ENTRIES) return nullptr;
    // Only a token that lies whole in its segment, and a stream after it
    // that its place alone gives, are kept.
    const std::size_t n = static_cast<std::size_t>(len);
    if (at.off + len > at.seg->len || std::memcmp(key_of(at), raw, n) != 0) return nullptr;
    const Mark m = after.cur_mark;
    if (!m.seg || m.off < 0 || m.off >= m.seg->len || !same_reader_state(reader_at(m), after)) return nullptr;
    if (2 * (used + 1) > capacity) grow();
    std::uint32_t* slot = probe(key_of(at));
    if (*slot) return &entry(*slot - 1);
    if (used % CHUNK == 0)
        chunks[used / CHUNK] = static_cast<CachedToken*>(base::mem_alloc(sizeof(CachedToken) * CHUNK));
    CachedToken* e = &entry(static_cast<std::uint32_t>(used));
    *slot = static_cast<std::uint32_t>(++used);
    e->key = key_of(at);
    e->after = after.cur_mark;
    e->hash = hash;
    e->identifier = is_identifier(raw);
    e->len = static_cast<std::uint8_t>(len);
    std::memset(e->lower, 0, SHORT_TOKEN);
    if (len < SHORT_TOKEN) std::memcpy(e->lower, lower, n);
    e->symbol = nullptr;
    e->symbol_scope[0] = e->symbol_scope[1] = nullptr;
    e->symbol_epoch = 0;
    e->number = 0;
    e->number_pass = 0;
    return e;
}

void token_cache_clear() {
    token_entry = nullptr;
    if (table) base::mem_free(table, sizeof(std::uint32_t) * capacity);
    for (std::size_t c = 0; c * CHUNK < used; ++c) {
        base::mem_free(chunks[c], sizeof(CachedToken) * CHUNK);
        chunks[c] = nullptr;
    }
    table = nullptr;
    capacity = 0;
    used = 0;
}

}  // namespace source
