// Formatted printing: printf to an output stream, sprintf into a string,
// with the language's own conversions of integers, Boolean values and
// groups (Boolean values and groups by their simulated value, don't-care
// bits shown); and the number conversions shared with print and printsim.
#include "builtins/printf.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "base/diag.h"
#include "base/mem.h"
#include "base/run.h"
#include "builtins/writer.h"
#include "sim/value.h"

namespace builtins {

using base::Msg;
using base::Severity;
using cells::Cell;
using logic::Word;

namespace {

const char DIGITS[] = "0123456789ABCDEF";

bool bit_of(const Word* v, int i) { return (v[i / 32] >> (i % 32)) & 1u; }

// `width` bits of v from bit `low` on; bits at or beyond `bits` read as 0.
unsigned field(const Word* v, int bits, int low, int width) {
    unsigned d = 0;
    for (int j = 0; j < width && low + j < bits; ++j)
        if (bit_of(v, low + j)) d |= 1u << j;
    return d;
}

// Digits of `per_digit` bits each (3 octal, 4 hexadecimal).
int power_of_two_digits(const Word* v, int bits, int per_digit, char* out) {
    int n = 0;
    for (int d = (bits + per_digit - 1) / per_digit - 1; d >= 0; --d) {
        unsigned x = field(v, bits, d * per_digit, per_digit);
        if (n == 0 && x == 0) continue;
        out[n++] = DIGITS[x];
    }
    if (n == 0) out[n++] = '0';
    out[n] = '\0';
    return n;
}

}  // namespace

NumberText::NumberText(int bits)
    : size_(static_cast<std::size_t>(number_text_size(bits)) + 2), p_(size_ <= sizeof local_ ? local_ : nullptr) {
    if (!p_) p_ = static_cast<char*>(base::mem_alloc(size_));
}

NumberText::~NumberText() {
    if (p_ != local_) base::mem_free(p_, size_);
}

int to_hex(const Word* v, int bits, char* out) { return power_of_two_digits(v, bits, 4, out); }

int to_octal(const Word* v, int bits, char* out) { return power_of_two_digits(v, bits, 3, out); }

// Repeated division of the whole vector by 10, 16 bits at a time.
int to_unsigned(const Word* v, int bits, char* out) {
    const int halves = (bits + 15) / 16;
    sim::BitVec work;
    work.resize(halves);
    for (int i = 0; i < halves; ++i) work.w[i] = field(v, bits, 16 * i, 16);
    int n = 0;
    bool zero;
    do {
        Word rem = 0;
        zero = true;
        for (int i = halves - 1; i >= 0; --i) {
            Word cur = (rem << 16) | work.w[i];
            work.w[i] = cur / 10;
            rem = cur % 10;
            if (work.w[i]) zero = false;
        }
        out[n++] = static_cast<char>('0' + rem);
    } while (!zero);
    std::reverse(out, out + n);
    out[n] = '\0';
    return n;
}

int to_signed(const Word* v, int bits, char* out) {
    if (bits <= 0 || !bit_of(v, bits - 1)) return to_unsigned(v, bits, out);
    // Negated within the width: inverted, plus one.
    const int words = (bits + 31) / 32;
    sim::BitVec neg;
    neg.resize(words);
    Word carry = 1;
    for (int i = 0; i < words; ++i) {
        Word x = ~v[i];
        neg.w[i] = x + carry;
        carry = carry && neg.w[i] == 0;
    }
    out[0] = '-';
    return 1 + to_unsigned(neg.w, bits, out + 1);
}

int to_binary(const Word* v, const Word* dc, int words, int bits, char* out) {
    if (bits < 0) {
        bits = 0;
        for (int i = words * 32 - 1; i >= 0; --i)
            if (bit_of(v, i) || (dc && bit_of(dc, i))) {
                bits = i + 1;
                break;
            }
        if (bits == 0) {
            std::strcpy(out, "0");
            return 1;
        }
    }
    int n = 0;
    for (int i = bits - 1; i >= 0; --i) out[n++] = dc && bit_of(dc, i) ? 'X' : bit_of(v, i) ? '1' : '0';
    out[n] = '\0';
    return n;
}

namespace {

constexpr int SPRINTF_LIMIT = logic::TEXT_BLOCK_CHARS;

// Where formatted text goes: an output stream (printf) or the text of a
// string being built (sprintf).
struct Sink {
    int stream = -1;
    char* text = nullptr;
    int len = 0;
    const source::SrcPos* limit_pos = nullptr;

    // False after the string limit has been reported.
    bool put(std::string_view s) {
        if (!text) {
            write_text(stream, s);
            return true;
        }
        if (len + static_cast<int>(s.size()) > SPRINTF_LIMIT) {
            base::report(Msg::StringSizeLimit, Severity::AbandonStatement, limit_pos);
            return false;
        }
        std::memcpy(text + len, s.data(), s.size());
        len += static_cast<int>(s.size());
        return true;
    }

    // The text right-aligned in `width`, filled on the left.
    bool put_field(std::string_view s, int width, char fill) {
        static const std::string_view blanks = "                                ";
        static const std::string_view zeros = "00000000000000000000000000000000";
        std::string_view pad = fill == '0' ? zeros : blanks;
        for (int missing = width - static_cast<int>(s.size()); missing > 0;) {
            int piece = std::min(missing, static_cast<int>(pad.size()));
            if (!put(pad.substr(0, static_cast<std::size_t>(piece)))) return false;
            missing -= piece;
        }
        return put(s);
    }
};

// Reads a string's text over its chain of text blocks.
struct TextReader {
    const logic::Block* block;
    const char* p;

    explicit TextReader(const logic::Block* first) : block(first), p(logic::block_text(first)) {}
    char peek() {
        while (*p == '\0' && block->next) {
            block = block->next;
            p = logic::block_text(block);
        }
        return *p;
    }
    void advance() { ++p; }
};

// The text of one conversion written to the sink; false after a message.
bool convert(Cell* a, char conv, int width, const source::SrcPos& pos, Sink& sink) {
    if (a->type == cells::VT_STRING) {
        if (a->text->next) {
            base::report(Msg::StringSizeLimit, Severity::AbandonStatement, &pos);
            return false;
        }
        return sink.put_field(logic::block_text(a->text), width, ' ');
    }
    if (conv == 'c') {
        char ch = static_cast<char>(*a->ip & 0xFF);
        return sink.put_field(std::string_view(&ch, 1), width, ' ');
    }
    const char fill = conv == 'h' ? '0' : ' ';
    sim::BitVec v;
    sim::sim_value(a, v);
    if (a->type == cells::VT_INT) {
        char text[number_text_size(32)];
        switch (conv) {
        case 'd': to_signed(v.w, 32, text); break;
        case 'u': to_unsigned(v.w, 32, text); break;
        case 'h':
        case 'x': to_hex(v.w, 32, text); break;
        case 'o': to_octal(v.w, 32, text); break;
        default: to_binary(v.w, nullptr, 1, -1, text); break;
        }
        return sink.put_field(text, width, fill);
    }
    sim::BitVec dc;
    sim::dc_mask(a, v, dc);
    if (!cells::is_group(a)) return sink.put_field(dc.bit(0) ? "X" : v.bit(0) ? "1" : "0", width, fill);

    const int bits = a->count;
    NumberText buf(bits);
    char* text = buf.get();
    int n;
    switch (conv) {
    case 'b': return sink.put_field(std::string_view(text, static_cast<std::size_t>(to_binary(v.w, dc.w, v.n, bits, text))), width, fill);
    case 'd': n = to_signed(v.w, bits, text); break;
    case 'u': n = to_unsigned(v.w, bits, text); break;
    case 'o': n = to_octal(v.w, bits, text); break;
    default: n = to_hex(v.w, bits, text); break;
    }
    // %h without a width shows every digit of the group.
    const int digits = (bits + 3) / 4;
    if (conv == 'h' && width == 0 && n < digits) {
        std::memmove(text + (digits - n), text, static_cast<std::size_t>(n));
        std::memset(text, '0', static_cast<std::size_t>(digits - n));
        n = digits;
    }
    if (dc.any()) text[n++] = '*';
    return sink.put_field(std::string_view(text, static_cast<std::size_t>(n)), width, fill);
}

// Walks the format (argument 1), checking each conversion against its
// argument; with a sink (executing) the text is written.  Null after a
// message, else the integer result.
Cell* format_walk(ArgFrame& f, Sink* sink) {
    int k = 2;
    TextReader r(f.args[1]->text);
    char run[128];
    int run_len = 0;
    auto flush = [&]() {
        bool ok = !sink || run_len == 0 || sink->put(std::string_view(run, static_cast<std::size_t>(run_len)));
        run_len = 0;
        return ok;
    };
    auto emit = [&](char c) {
        if (run_len == static_cast<int>(sizeof run) && !flush()) return false;
        run[run_len++] = c;
        return true;
    };
    for (char c = r.peek(); c; c = r.peek()) {
        r.advance();
        if (c != '%') {
            if (!emit(c)) return nullptr;
            continue;
        }
        char next = r.peek();
        if (next == '%' || next == '\0') {
            // "%%" stands for "%"; so does a "%" that ends the format.
            if (next) r.advance();
            if (!emit('%')) return nullptr;
            continue;
        }
        if (!flush()) return nullptr;
        if (k >= f.nargs) {
            base::report(Msg::FormatArgumentCount, Severity::AbandonStatement, &f.arg_pos[f.nargs - 1]);
            return nullptr;
        }
        char digits[4];
        int ndigits = 0;
        int width = 0;
        while (ndigits < 3 && std::isdigit(static_cast<unsigned char>(r.peek()))) {
            digits[ndigits++] = r.peek();
            width = width * 10 + (r.peek() - '0');
            r.advance();
        }
        const char letter = r.peek();
        if (letter == '\0') {
            // The format ends inside the conversion: written as it stands.
            if (!emit('%')) return nullptr;
            for (int i = 0; i < ndigits; ++i)
                if (!emit(digits[i])) return nullptr;
            break;
        }
        r.advance();
        const char conv = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        if (!std::strchr("duhxobcs", conv)) {
            base::report_c(letter, Msg::IllegalConversion, Severity::AbandonStatement, &f.arg_pos[1]);
            return nullptr;
        }
        Cell* a = f.args[k];
        const int type = a->type & ~cells::VT_GROUP_BIT;
        bool ok = type == cells::VT_INT || type == cells::VT_LOGIC || type == cells::VT_SIGNAL ||
                  type == cells::VT_STRING;
        if (conv == 'c') ok = ok && type == cells::VT_INT;
        if (conv == 's' || type == cells::VT_STRING) ok = ok && conv == 's' && type == cells::VT_STRING;
        if (!ok) {
            base::report(Msg::ConversionTypeMismatch, Severity::AbandonStatement, &f.arg_pos[k]);
            return nullptr;
        }
        if (sink && !convert(a, conv, width, f.arg_pos[k], *sink)) return nullptr;
        ++k;
    }
    if (!flush()) return nullptr;
    if (k < f.nargs) {
        base::report(Msg::FormatArgumentCount, Severity::AbandonStatement, &f.arg_pos[k]);
        return nullptr;
    }
    return cells::cell_new(cells::VT_INT);
}

// While checking, only a constant format can be walked.
bool format_unknown(const ArgFrame& f) { return base::pass_no == 1 && !(f.args[1]->vflags & cells::VF_DC); }

}  // namespace

Cell* builtin_printf(ArgFrame& f) {
    std::int32_t n = int_arg(f, 0);
    if (n < 0 || n >= STREAM_COUNT) {
        base::report(Msg::IllegalFileNumber, Severity::AbandonStatement, &f.arg_pos[0]);
        return nullptr;
    }
    if (format_unknown(f)) return cells::cell_new(cells::VT_INT);
    Sink sink;
    sink.stream = n;
    return format_walk(f, base::pass_no == 2 ? &sink : nullptr);
}

Cell* builtin_sprintf(ArgFrame& f) {
    if (format_unknown(f)) return cells::cell_new(cells::VT_INT);
    if (base::pass_no != 2) return format_walk(f, nullptr);
    // The text is built apart and stored at the end, so that the
    // destination may also be the format or an argument.
    char text[SPRINTF_LIMIT + 1];
    Sink sink;
    sink.text = text;
    sink.limit_pos = &f.arg_pos[0];
    Cell* result = format_walk(f, &sink);
    if (!result) return nullptr;
    logic::Block* dest = f.args[0]->text;
    logic::list_free(dest->next);
    dest->next = nullptr;
    if (sink.len > 0) {
        std::memcpy(logic::block_text(dest), text, static_cast<std::size_t>(sink.len));
        logic::block_text(dest)[sink.len] = '\0';
    }
    return result;
}

}  // namespace builtins
