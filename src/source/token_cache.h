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

// Lower-case texts shorter than this are kept in the entry, with zeros
// after them up to this size.
constexpr int SHORT_TOKEN = 16;

// A token's text is the store's characters at key (a token whose text is
// not is never kept), and the stream after it is the one that stands on
// the character at `after`: the entry keeps no copy of either.
struct CachedToken {
    const char* key;          // the store character the token starts at
    Mark after;               // the character the stream stands on after the token and its blanks
    std::uint32_t hash;       // name_hash of the text
    std::uint8_t len;         // characters in the text (escape pairs count twice)
    bool identifier;          // the text is_identifier

    // What the layers above found out about the token here, kept for the
    // next time it is read; each says when its finding still holds.
    std::uint8_t number_pass;   // the value of a number as converted in this pass (0: none) ...
    std::int32_t number;        // ... is this
    void* symbol;               // the symbol entry the name found ...
    const void* symbol_scope[2];  // ... with these parameter and local scopes
    std::uint32_t symbol_epoch;   // ... and this many changes to the scopes
    char lower[SHORT_TOKEN];    // the text in lower case when it is short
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
