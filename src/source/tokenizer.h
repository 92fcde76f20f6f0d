// Reading the source store as characters and word tokens, with positions,
// marks, seeks, string readers, statement skippers and the keyword tables.
#pragma once
#include <cstdint>
#include "source/store.h"

namespace source {

constexpr int TOKEN_MAX = 40;         // counted characters of a word token
constexpr int TOKEN_BUF = 2 * TOKEN_MAX + 8;  // escape pairs store two chars

extern char cur_char;        // the current character
extern char next_ch;         // the character after it
extern SrcPos cur_pos;       // position of cur_char
extern SrcPos next_pos;      // position of next_ch
extern Mark cur_mark;        // store mark of cur_char
extern char token_raw[TOKEN_BUF];  // pending word token as written, or ""
extern char token[TOKEN_BUF];      // token_raw in lower case
extern std::uint32_t token_hash;  // name_hash of token_raw
extern SrcPos tok_pos;       // where the current token starts
extern Mark tok_mark;        // store mark of the token start

// The hash of a name by which the symbol table indexes its scopes.
inline std::uint32_t name_hash(const char* name) {
    std::uint32_t h = 2166136261u;
    for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    return h;
}

// The reader behind the stream: the segment and offset next_ch came from.
extern const Segment* rd_seg;
extern int rd_off;

// Moves to the next character across segments and the end of the store.
void next_char_across();

// Moves to the next character.
inline void next_char() {
    // Within a segment the next character is simply the one after.
    if (rd_seg && rd_off + 1 < rd_seg->len) {
        cur_pos = next_pos;
        cur_char = next_ch;
        cur_mark = {rd_seg, rd_off};
        ++rd_off;
        next_ch = rd_seg->text[rd_off];
        next_pos = {rd_seg, rd_seg->column + rd_off};
        return;
    }
    next_char_across();
}
void skip_blanks();
void skip_char();
void next_token();
// A consumer that accepts the pending word token empties token_raw.
inline void take_token() { token_raw[0] = '\0'; }
inline bool token_pending() { return token_raw[0] != '\0'; }
// The pending token is an identifier (is_identifier of token_raw).
bool token_is_identifier();
// The pending token equals the (lower-case) keyword.
bool token_is(const char* keyword);

// The character c stands next in the text, with no word token pending before
// it.  Otherwise " c expected" is reported at `at` (the current character
// when null), an error that abandons the statement, and the result is false.
// Every parser that requires a particular character asks here.
bool expect(char c, const SrcPos* at = nullptr);

// Where the character stream stands: the current and the next character
// with their places, and where the next read takes its character from.
struct ReaderState {
    char cur_char;
    char next_ch;
    SrcPos cur_pos;
    SrcPos next_pos;
    Mark cur_mark;
    const Segment* rd_seg;
    int rd_off;
};
inline ReaderState save_reader() {
    return {cur_char, next_ch, cur_pos, next_pos, cur_mark, rd_seg, rd_off};
}
inline void restore_reader(const ReaderState& r) {
    cur_char = r.cur_char;
    next_ch = r.next_ch;
    cur_pos = r.cur_pos;
    next_pos = r.next_pos;
    cur_mark = r.cur_mark;
    rd_seg = r.rd_seg;
    rd_off = r.rd_off;
}
// The state of the stream standing on the store character at m, as reading
// up to it leaves it (m lies inside its segment).
ReaderState reader_at(Mark m);
bool same_reader_state(const ReaderState& a, const ReaderState& b);
// The stream is as reader_at(cur_mark) gives it: its place alone brings it
// back.
bool reader_derivable();
// Requests made past the end of the store.
extern int reads_past_end;
// The reader has run past the last character of the store.
inline bool store_ended() { return reads_past_end != 0; }

void rewind_source();
void seek_source(Mark mark);

// String readers; all start with cur_char on the opening double quote.
int read_quoted(char* buffer, int size);
int read_word(char* buffer, int size);
int read_name(char* buffer, int size);

char skip_comma();
void skip_statement();
void skip_one_statement();
void skip_if_else();
void skip_dot_if_else();

// Keyword tables, each ending with an empty entry.
extern const char* const reserved_keywords[];
extern const char* const statement_start_keywords[];
// name (first 32 characters, lower-cased) is a reserved keyword
bool is_reserved(std::string_view name);
// lower-case word is a statement-start keyword
bool is_statement_start(std::string_view word);

}  // namespace source
