// Formatted printing (printf, sprintf) and the number conversions that
// print and printsim use too.
#pragma once
#include <cstddef>

#include "builtins/builtin.h"
#include "logic/bf.h"

namespace builtins {

// Number conversions of bit vectors: `v` holds `bits` bits, least
// significant word first.  Each writes NUL-terminated text into `out` and
// returns its length; `out` must hold number_text_size(bits) characters.
// Digits are upper case and have no leading zeros ("0" for 0).
constexpr int number_text_size(int bits) { return (bits > 32 ? bits : 32) + 3; }
int to_hex(const logic::Word* v, int bits, char* out);
int to_octal(const logic::Word* v, int bits, char* out);
int to_unsigned(const logic::Word* v, int bits, char* out);
// Two's complement over `bits`: bit bits-1 is the sign.
int to_signed(const logic::Word* v, int bits, char* out);
// One character per bit, most significant first, "X" where `dc` (may be
// null) has a bit; with `bits` < 0 up to the highest bit set in v or dc.
int to_binary(const logic::Word* v, const logic::Word* dc, int words, int bits, char* out);

// Room for the text of a number of `bits` bits and two more characters:
// on the stack when it is short, from the allocator when not.
class NumberText {
public:
    explicit NumberText(int bits);
    ~NumberText();
    NumberText(const NumberText&) = delete;
    NumberText& operator=(const NumberText&) = delete;
    char* get() { return p_; }

private:
    std::size_t size_;
    char local_[96];
    char* p_;
};

cells::Cell* builtin_printf(ArgFrame& frame);
cells::Cell* builtin_sprintf(ArgFrame& frame);

}  // namespace builtins
