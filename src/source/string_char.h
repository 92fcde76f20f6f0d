// One character of a string literal, shared by the string readers.
#pragma once
#include "source/tokenizer.h"

namespace source {

// The character of a string literal at cur_char, escapes interpreted: \n a
// line end, \t a tab, a backslash before any other character that character.
// Steps past what it reads.
inline char string_char() {
    char c = cur_char;
    next_char();
    if (c != '\\') return c;
    c = cur_char;
    next_char();
    if (c == 'n') return '\n';
    if (c == 't') return '\t';
    return c;
}

}  // namespace source
