// Readers for quoted strings into buffers, bare words and names.
#include <cstring>
#include "base/diag.h"
#include "source/string_char.h"
#include "source/tokenizer.h"

namespace source {

using base::Msg;
using base::Severity;

namespace {

bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

}  // namespace

int read_quoted(char* buffer, int size) {
    SrcPos open = cur_pos;
    if (cur_char != '"') {
        base::report(Msg::UnexpectedCharacter, Severity::AbandonStatement, &cur_pos);
        return 1;
    }
    next_char();
    int n = 0;
    while (cur_char != '"' && n < size) {
        if (cur_char == '\n') {
            next_char();
            continue;
        }
        buffer[n++] = string_char();
    }
    buffer[n] = '\0';
    if (cur_char != '"') {
        // Too long: the rest of the text is passed over up to its closing
        // quote, so that skipping the statement does not start inside it.
        while (cur_char != '"') {
            if (cur_char == '\n')
                next_char();
            else
                string_char();
        }
        next_char();
        base::report(Msg::StringTooLong, Severity::AbandonStatement, &open);
        return 1;
    }
    skip_char();
    return 0;
}

int read_word(char* buffer, int size) {
    SrcPos start = cur_pos;
    int n = 0;
    while (is_word_char(cur_char) && n < size) {
        buffer[n++] = cur_char;
        next_char();
    }
    buffer[n] = '\0';
    if (is_word_char(cur_char)) {
        base::report(Msg::StringTooLong, Severity::AbandonStatement, &start);
        return 1;
    }
    if (n == 0) {
        base::report(Msg::UnexpectedCharacter, Severity::AbandonStatement, &cur_pos);
        return 1;
    }
    skip_blanks();
    return 0;
}

int read_name(char* buffer, int size) {
    if (cur_char == '"') return read_quoted(buffer, size - 1);
    return read_word(buffer, size - 1);
}

}  // namespace source
