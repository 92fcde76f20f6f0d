// The number conversions that print, printf and printsim share, on bit
// vectors of one word and of several (decimal by repeated division).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/printf.h"

namespace {

using logic::Word;
using Words = std::vector<Word>;

// Each conversion writes its digits into a NumberText made for the bit width, and the result is
// compared with a table of expected strings. One table serves the hexadecimal, octal, unsigned and
// signed conversions through a common helper; binary has its own, since it also takes don't-care
// words. Vectors hold the least significant word first, so {0, 1} is 2 to the power 32.
enum Conv { HEX, OCT, UNS, SIG };

std::string convert(Conv c, Words v, int bits) {
    builtins::NumberText text(bits);
    switch (c) {
    case HEX: builtins::to_hex(v.data(), bits, text.get()); break;
    case OCT: builtins::to_octal(v.data(), bits, text.get()); break;
    case UNS: builtins::to_unsigned(v.data(), bits, text.get()); break;
    case SIG: builtins::to_signed(v.data(), bits, text.get()); break;
    }
    // The digits are copied into the returned string before the buffer is destroyed.
    return text.get();
}

TEST(NumberConversions, BasesAndWidths) {
    struct Row {
        Conv conv;
        Words v;
        int bits;
        const char* text;
    };
    // For a signed group with its top bit set, 2 to the power of the width is subtracted: 37 in 6
    // bits gives 37 - 64 = -27. At 40 bits the sign is bit 7 of the second word, so 0x7F there
    // stays positive and 0xFF gives -1.
    const Row rows[] = {
        {HEX, {0}, 32, "0"},
        {HEX, {0xABCu}, 32, "ABC"},
        {HEX, {0xFFFFFFFFu}, 32, "FFFFFFFF"},
        {OCT, {8}, 32, "10"},
        {OCT, {0xFFFFFFFFu}, 32, "37777777777"},
        {UNS, {0}, 32, "0"},
        {UNS, {0xFFFFFFFFu}, 32, "4294967295"},
        {SIG, {0xFFFFFFFFu}, 32, "-1"},
        {SIG, {0x80000000u}, 32, "-2147483648"},
        {SIG, {0x7FFFFFFFu}, 32, "2147483647"},
        // A 6-bit group: bit 5 is the sign.
        {SIG, {37}, 6, "-27"},
        {UNS, {37}, 6, "37"},
        {SIG, {5}, 6, "5"},
        {SIG, {0}, 0, "0"},
        // Bits beyond the width are not read.
        {HEX, {0xFFu}, 4, "F"},
        {UNS, {0xFFu}, 4, "15"},
        // Several words.
        {UNS, {0xFFFFFFFFu, 0xFFFFFFFFu}, 64, "18446744073709551615"},
        {OCT, {0xFFFFFFFFu, 0xFFFFFFFFu}, 64, "1777777777777777777777"},
        {SIG, {0, 0x80000000u}, 64, "-9223372036854775808"},
        {UNS, {0, 0, 0, 16}, 128, "1267650600228229401496703205376"},
        {HEX, {1, 2, 0, 16}, 128, "10000000000000000200000001"},
        {SIG, {0, 0, 0, 0x80000000u}, 128, "-170141183460469231731687303715884105728"},
        {HEX, {5, 0x80u}, 40, "8000000005"},
        {SIG, {0xFFFFFFFFu, 0x7Fu}, 40, "549755813887"},
        {SIG, {0xFFFFFFFFu, 0xFFu}, 40, "-1"},
    };
    for (const Row& r : rows) EXPECT_EQ(convert(r.conv, r.v, r.bits), r.text) << r.conv << " " << r.bits;
}

TEST(NumberConversions, BinaryWithDontCares) {
    struct Row {
        Words v;
        // A bit set here prints as X and also counts as a highest bit: 0x10 over the value 1 gives
        // the five characters X0001.
        Words dc;
        int bits;   // < 0: up to the highest bit set
        const char* text;
    };
    // Zero prints one digit when the width is open, three at width 3 and nothing at width 0.
    const Row rows[] = {
        {{0}, {0}, -1, "0"},
        {{5}, {0}, -1, "101"},
        {{1}, {0x10}, -1, "X0001"},
        {{0, 1}, {0, 0}, -1, "100000000000000000000000000000000"},
        {{37}, {0}, 6, "100101"},
        {{36}, {1}, 6, "10010X"},
        {{0}, {0}, 3, "000"},
        {{0}, {0}, 0, ""},
    };
    for (const Row& r : rows) {
        // A negative width cannot size the buffer; 64 is enough because those rows have at most
        // two words.
        builtins::NumberText text(r.bits < 0 ? 64 : r.bits);
        // The word count is passed separately, as a negative width does not tell how far to look
        // for the highest bit.
        builtins::to_binary(r.v.data(), r.dc.data(), static_cast<int>(r.v.size()), r.bits, text.get());
        EXPECT_EQ(std::string(text.get()), r.text) << r.bits;
    }
}

TEST(NumberConversions, LongVectorsTakeTheirRoomFromTheAllocator) {
    // 300 bits all set: 300 binary digits, 75 hexadecimal ones.
    Words v(10, 0xFFFFFFFFu);
    // Ten words hold 320 bits, so the upper 20, also set, must not appear in the text.
    builtins::NumberText text(300);
    // A null don't-care pointer means that no digit is X; the value returned is the number of
    // digits written.
    EXPECT_EQ(builtins::to_binary(v.data(), nullptr, 10, 300, text.get()), 300);
    EXPECT_EQ(std::string(text.get()), std::string(300, '1'));
    EXPECT_EQ(builtins::to_hex(v.data(), 300, text.get()), 75);
    EXPECT_EQ(std::string(text.get()), std::string(75, 'F'));
}

}  // namespace
