// The values that built-ins read from their arguments and give back.
#pragma once
#include <cstdint>
#include <cstring>

#include "builtins/builtin.h"
#include "logic/bf.h"

namespace builtins {

// The text of a string argument (its first text block).
inline const char* arg_text(const ArgFrame& frame, int index) {
    return logic::block_text(frame.args[index]->text);
}

// A text that continues beyond the first block of its string.
inline bool text_too_long(const cells::Cell* string) { return string->text->next != nullptr; }

// A new integer value.
inline cells::Cell* int_value(std::int32_t n) {
    cells::Cell* c = cells::cell_new(cells::VT_INT);
    *c->ip = n;
    return c;
}

// A new string value holding at most one block of the text.
inline cells::Cell* string_value(const char* text) {
    cells::Cell* c = cells::cell_new(cells::VT_STRING);
    std::size_t n = std::strlen(text);
    if (n > logic::TEXT_BLOCK_CHARS) n = logic::TEXT_BLOCK_CHARS;
    char* t = logic::block_text(c->text);
    std::memcpy(t, text, n);
    t[n] = '\0';
    return c;
}

}  // namespace builtins
