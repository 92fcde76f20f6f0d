// The word tokens already read, by the place in the store where they start.
// The store never changes once it is loaded, so the token that starts at a
// place, and the place where reading goes on after it, are the same every
// time: loops, calls and the second pass find them here instead of reading
// their characters again.
#pragma once
#include <cstdint>
#include "source/store.h"
#include "source/tokenizer.h"

namespace source {

// Texts shorter than this are kept with zeros after them up to this size.
constexpr int SHORT_TOKEN = 16;

struct CachedToken {
    const char* key;          // the store character the token starts at
    ReaderState after;        // the stream after the token and its blanks
    std::uint32_t hash;       // name_hash of raw
    std::uint8_t len;         // characters in raw (escape pairs count twice)
    bool identifier;          // raw is_identifier
    char raw[TOKEN_BUF];      // as written
    char lower[TOKEN_BUF];    // in lower case

    // What the layers above found out about the token here, kept for the
    // next time it is read; each says when its finding still holds.
    void* symbol;               // the symbol entry the name found ...
    const void* symbol_scope[2];  // ... with these parameter and local scopes
    std::uint32_t symbol_epoch;   // ... and this many changes to the scopes
    std::int32_t number;        // the value of a number ...
    std::uint8_t number_pass;   // ... as converted in this pass (0: none)
};

// The cache entry of the pending word token, or null when it was read from
// its characters without being cached.  Valid while the token is pending.
extern CachedToken* token_entry;

// The token read at `at` before, or null.
CachedToken* token_cache_find(Mark at);
// Remembers the token just read at `at`; the stream stood at `after` then.
// The new entry, or null when it is not kept.
CachedToken* token_cache_add(Mark at, const ReaderState& after, const char* raw, const char* lower,
                             int len, std::uint32_t hash);
// Forgets every token (the store is released).
void token_cache_clear();

}  // namespace source
