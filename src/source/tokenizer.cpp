// The character stream over the source store and the word-token reader.
#include "source/tokenizer.h"
#include "source/token_cache.h"
#include <cstring>
#include "base/diag.h"
#include "base/run.h"

namespace source {

using base::Msg;
using base::Severity;

char cur_char = ' ';
char next_ch = ' ';
SrcPos cur_pos;
SrcPos next_pos;
Mark cur_mark;
char token_raw[TOKEN_BUF];
char token[TOKEN_BUF];
std::uint32_t token_hash = 0;
SrcPos tok_pos;
Mark tok_mark;

int reads_past_end = 0;
const Segment* rd_seg = nullptr;
int rd_off = 0;

namespace {


// Moves the reader over the ends of segments (empty ones included); false
// when the store has no more characters.
bool settle_reader() {
    while (rd_seg && rd_off >= rd_seg->len) {
        rd_seg = rd_seg->next;
        rd_off = 0;
    }
    if (!rd_seg) return false;
    next_ch = rd_seg->text[rd_off];
    next_pos = {rd_seg, rd_seg->column + rd_off};
    return true;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '.'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void next_char_across() {
    if (reads_past_end != 0) {
        if (reads_past_end++ > 10) {
            base::report(Msg::MissingEnd, Severity::ContinueChecking, &cur_pos);
            base::exit_run(2);
        }
        return;
    }
    cur_pos = next_pos;
    cur_char = next_ch;
    cur_mark = {rd_seg, rd_off};
    ++rd_off;
    if (!settle_reader()) ++reads_past_end;
}

void skip_blanks() {
    while (cur_char == ' ' || cur_char == '\t' || cur_char == '\n') next_char();
}

void skip_char() {
    next_char();
    skip_blanks();
}

// The store holds no line ends: a character constant ends where the text of
// its line does.
static bool on_token_line() {
    const Segment* a = cur_pos.seg;
    const Segment* b = tok_pos.seg;
    return a == b || (a && b && a->line == b->line && a->file == b->file);
}

// The text of a cached token into token_raw and token: a short lower-case
// text goes as one fixed block.
static inline void copy_cached_text(const CachedToken* t) {
    const std::size_t len = t->len;
    std::memcpy(token_raw, t->key, len);
    token_raw[len] = '\0';
    if (len < SHORT_TOKEN) {
        std::memcpy(token, t->lower, SHORT_TOKEN);
    } else {
        for (std::size_t i = 0; i <= len; ++i) token[i] = lower(token_raw[i]);
    }
}

ReaderState reader_at(Mark m) {
    ReaderState r{};
    r.cur_char = m.seg->text[m.off];
    r.cur_pos = {m.seg, m.seg->column + m.off};
    r.cur_mark = m;
    const Segment* s = m.seg;
    int off = m.off + 1;
    while (s && off >= s->len) {
        s = s->next;
        off = 0;
    }
    r.rd_seg = s;
    r.rd_off = off;
    if (s) {
        r.next_ch = s->text[off];
        r.next_pos = {s, s->column + off};
    }
    return r;
}

bool same_reader_state(const ReaderState& a, const ReaderState& b) {
    return a.cur_char == b.cur_char && a.next_ch == b.next_ch && a.cur_pos.seg == b.cur_pos.seg &&
           a.cur_pos.col == b.cur_pos.col && a.next_pos.seg == b.next_pos.seg &&
           a.next_pos.col == b.next_pos.col && a.cur_mark.seg == b.cur_mark.seg &&
           a.cur_mark.off == b.cur_mark.off && a.rd_seg == b.rd_seg && a.rd_off == b.rd_off;
}

bool reader_derivable() {
    const Mark m = cur_mark;
    return reads_past_end == 0 && m.seg && m.off >= 0 && m.off < m.seg->len &&
           same_reader_state(reader_at(m), save_reader());
}

void next_token() {
    if (token_raw[0] != '\0') return;
    tok_pos = cur_pos;
    tok_mark = cur_mark;
    if (!is_word_char(cur_char) && cur_char != '\'') {
        // No word starts here.
        token_raw[0] = '\0';
        token[0] = '\0';
        token_hash = name_hash(token_raw);
        token_entry = nullptr;
        skip_blanks();
        return;
    }
    if (reads_past_end == 0) {
        if (CachedToken* t = token_cache_find(tok_mark)) {
            token_entry = t;
            copy_cached_text(t);
            token_hash = t->hash;
            restore_reader(reader_at(t->after));
            return;
        }
    }
    const bool cacheable = reads_past_end == 0;
    int n = 0;       // characters stored
    int counted = 0; // characters counted against the limit
    if (cur_char == '\'') {
        // A character constant: an escape pair stores two characters and
        // counts once; the closing quote is stored too.
        token_raw[n++] = cur_char;
        ++counted;
        next_char();
        while (counted < TOKEN_MAX && cur_char != '\'' && cur_char != '\n' && on_token_line()) {
            if (cur_char == '\\') {
                token_raw[n++] = cur_char;
                next_char();
            }
            token_raw[n++] = cur_char;
            ++counted;
            next_char();
        }
        if (counted < TOKEN_MAX && cur_char == '\'') {
            token_raw[n++] = cur_char;
            ++counted;
            next_char();
        }
    } else if (is_digit(cur_char)) {
        while (counted < TOKEN_MAX && (is_letter(cur_char) || is_digit(cur_char))) {
            token_raw[n++] = cur_char;
            ++counted;
            next_char();
        }
    } else {
        while (counted < TOKEN_MAX && is_word_char(cur_char)) {
            token_raw[n++] = cur_char;
            ++counted;
            next_char();
        }
    }
    token_raw[n] = '\0';
    if (counted >= TOKEN_MAX) {
        base::report(Msg::StringTooLong, Severity::ContinueChecking, &cur_pos);
        while (is_word_char(cur_char)) next_char();
    }
    skip_blanks();
    for (int i = 0; i <= n; ++i) token[i] = lower(token_raw[i]);
    token_hash = name_hash(token_raw);
    // A token that ran into the end of the store, or was too long, is read
    // from its characters every time, with its messages.
    token_entry = nullptr;
    if (cacheable && n > 0 && reads_past_end == 0 && counted < TOKEN_MAX)
        token_entry = token_cache_add(tok_mark, save_reader(), token_raw, token, n, token_hash);
}

bool token_is_identifier() { return token_entry ? token_entry->identifier : is_identifier(token_raw); }

bool expect(char c, const SrcPos* at) {
    if (cur_char == c && token_raw[0] == '\0') return true;
    base::report_c(c, Msg::CharExpected, Severity::AbandonStatement, at ? at : &cur_pos);
    return false;
}

bool token_is(const char* keyword) {
    return token_raw[0] != '\0' && std::strcmp(token, keyword) == 0;
}

void rewind_source() {
    // Errors that abandon a statement pass over the rest of it in the store.
    base::skip_statement_hook = skip_statement;
    rd_seg = store_head;
    rd_off = -1;  // the first advance lands on the first character
    cur_char = ' ';
    next_ch = ' ';
    cur_pos = {rd_seg, 0};
    next_pos = {rd_seg, 0};
    cur_mark = {rd_seg, 0};
    token_raw[0] = '\0';
    token[0] = '\0';
    reads_past_end = 0;
    skip_blanks();
}

void seek_source(Mark mark) {
    rd_seg = mark.seg;
    rd_off = mark.off;
    reads_past_end = 0;
    if (!settle_reader()) reads_past_end = 1;
    token_raw[0] = '\0';
    token[0] = '\0';
    next_char();
}

char skip_comma() {
    char c = cur_char;
    if (c == ',') skip_char();
    return c;
}

}  // namespace source
