// An open-addressing table of the tokens read, keyed by the address of their
// first character in the store.
#include "source/token_cache.h"

#include <cstring>

#include "base/mem.h"

namespace source {

namespace {

// Past this many tokens the table stops growing; tokens beyond are read
// from their characters as before.
constexpr std::size_t MAX_ENTRIES = std::size_t{1} << 20;

CachedToken* table = nullptr;
std::size_t capacity = 0;   // a power of two, or 0
std::size_t used = 0;

const char* key_of(Mark at) { return at.seg->text + at.off; }

std::size_t slot_of(const char* key) {
    auto v = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((v * 0x9E3779B97F4A7C15ull) >> 20) & (capacity - 1);
}

CachedToken* probe(const char* key) {
    std::size_t i = slot_of(key);
    while (table[i].key && table[i].key != key) i = (i + 1) & (capacity - 1);
    return &table[i];
}

void grow() {
    CachedToken* old = table;
    std::size_t old_capacity = capacity;
    capacity = capacity ? 2 * capacity : 1024;
    table = static_cast<CachedToken*>(base::mem_alloc(sizeof(CachedToken) * capacity));
    for (std::size_t i = 0; i < capacity; ++i) table[i].key = nullptr;
    for (std::size_t i = 0; i < old_capacity; ++i)
        if (old[i].key) *probe(old[i].key) = old[i];
    if (old) base::mem_free(old, sizeof(CachedToken) * old_capacity);
}

}  // namespace

CachedToken* token_entry = nullptr;

CachedToken* token_cache_find(Mark at) {
    if (!table || !at.seg) return nullptr;
    CachedToken* e = probe(key_of(at));
    return e->key ? e : nullptr;
}

CachedToken* token_cache_add(Mark at, const ReaderState& after, const char* raw, const char* lower,
                             int len, std::uint32_t hash) {
    if (!at.seg || used >= MAX_ENTRIES) return nullptr;
    if (2 * (used + 1) > capacity) grow();
    CachedToken* e = probe(key_of(at));
    if (e->key) return e;
    e->key = key_of(at);
    e->after = after;
    e->hash = hash;
    e->len = static_cast<std::uint8_t>(len);
    std::memset(e->raw, 0, SHORT_TOKEN);
    std::memset(e->lower, 0, SHORT_TOKEN);
    std::memcpy(e->raw, raw, static_cast<std::size_t>(len) + 1);
    std::memcpy(e->lower, lower, static_cast<std::size_t>(len) + 1);
    e->symbol = nullptr;
    e->symbol_scope[0] = e->symbol_scope[1] = nullptr;
    e->symbol_epoch = 0;
    e->number = 0;
    e->number_pass = 0;
    ++used;
    return e;
}

void token_cache_clear() {
    token_entry = nullptr;
    if (table) base::mem_free(table, sizeof(CachedToken) * capacity);
    table = nullptr;
    capacity = 0;
    used = 0;
}

}  // namespace source
