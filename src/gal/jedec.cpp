// JEDEC output: fields in the order QF, F, G, L, C, line ends CR LF, the
// checksums in four upper-case hex digits.
#include "gal/jedec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gal {

namespace {

// Builds the JEDEC text in one string, field by field, and closes it with two different sums: one
// over the fuses, one over the characters written. The second can be taken only when everything up
// to and including ETX is in the string. Fuses keep their numbers from the fuse map, so each L
// field is a plain run of consecutive fuses.
constexpr const char* EOL = "\r\n";

std::string hex4(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFFu);
    return buf;
}

void l_field(std::string& out, const Fuses& fuses, int from, int count) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "L%05d ", from);
    out += buf;
    for (int k = 0; k < count; ++k) out += fuses[static_cast<std::size_t>(from + k)] ? '1' : '0';
    out += "*";
    out += EOL;
}

// A header line holds no '*' (it would end the header).
std::string header_safe(const std::string& s) {
    std::string r;
    for (char c : s) r += (c == '*' || c == '\x02' || c == '\x03' || c == '\r' || c == '\n') ? '_' : c;
    return r;
}

}  // namespace

std::uint16_t fuse_checksum(const Fuses& fuses) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < fuses.size(); i += 8) {
        unsigned byte = 0;
        // Fuses 0 and 3 set give 1 + 8 = 9 for the first byte. When the count is no multiple of 8,
        // the missing high bits of the last byte count as 0.
        for (std::size_t b = 0; b < 8 && i + b < fuses.size(); ++b)
            if (fuses[i + b]) byte |= 1u << b;
        sum += byte;
    }
    return static_cast<std::uint16_t>(sum & 0xFFFFu);
}

std::string jedec_text(const Device& dev, const Fuses& fuses, const std::string& source_name) {
    std::string t = "\x02";
    t += "Written by zarb from " + header_safe(source_name) + EOL;
    t += "Device: " + dev.name + EOL;
    t += std::string("*") + EOL;
    t += "QF" + std::to_string(dev.fuse_count) + "*" + EOL;
    t += std::string("F0*") + EOL + "G0*" + EOL;
    for (int r = 0; r < dev.rows; ++r) {
        // A row of zeros gets no L field: the F0 default written above already gives its fuses
        // that value.
        bool any = false;
        for (int c = 0; c < dev.columns; ++c) any |= fuses[static_cast<std::size_t>(r * dev.columns + c)] != 0;
        if (any) l_field(t, fuses, r * dev.columns, dev.columns);
    }
    const int array_end = dev.rows * dev.columns;
    if (dev.family == Family::G22V10) {
        l_field(t, fuses, array_end, 20);
        l_field(t, fuses, dev.ues, 64);
    } else {
        l_field(t, fuses, array_end, 8);  // XOR
        l_field(t, fuses, dev.ues, 64);
        // The run goes upwards from the last OLMC's fuse, so that one has the lowest number of the
        // eight.
        l_field(t, fuses, ac1_fuse(dev, dev.last_olmc), 8);
        l_field(t, fuses, ptd_base(dev), 64);
        l_field(t, fuses, syn_fuse(dev), 1);
        l_field(t, fuses, ac0_fuse(dev), 1);
    }
    t += "C" + hex4(fuse_checksum(fuses)) + "*" + EOL;
    t += "\x03";
    unsigned sum = 0;
    // Taken as unsigned char so that a source name with bytes above 127 adds positive values; hex4
    // then keeps the low 16 bits.
    for (unsigned char c : t) sum += c;
    t += hex4(sum) + EOL;
    return t;
}


}  // namespace gal
