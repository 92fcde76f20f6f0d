// The tests' JEDEC reader and GAL simulator.
#include "gal_model.h"

#include <cctype>
#include <cstdlib>

namespace galtest {

// On a malformed text error is set and the fields read so far are returned, so a caller has to
// look at error before it uses the fuses.
Jed read_jed(const std::string& t) {
    Jed j;
    const std::size_t stx = t.find('\x02');
    const std::size_t etx = t.find('\x03');
    if (stx == std::string::npos || etx == std::string::npos || etx < stx) {
        j.error = "no STX ... ETX";
        return j;
    }
    unsigned sum = 0;
    // The transmission sum includes both the STX and the ETX character and is compared modulo
    // 65536 with the four hexadecimal digits right after ETX.
    for (std::size_t i = stx; i <= etx; ++i) sum += static_cast<unsigned char>(t[i]);
    const std::string tail = t.substr(etx + 1, 4);
    j.transmission_ok = tail.size() == 4 && std::strtoul(tail.c_str(), nullptr, 16) == (sum & 0xFFFF);
    std::size_t p = t.find('*', stx);
    if (p == std::string::npos || p > etx) {
        j.error = "no header end";
        return j;
    }
    int default_fuse = -1;
    // No 16-bit sum equals -1, so a text without a C field fails the fuse checksum.
    long declared_c = -1;
    ++p;
    while (p < etx) {
        while (p < etx && std::isspace(static_cast<unsigned char>(t[p]))) ++p;
        if (p >= etx) break;
        const std::size_t end = t.find('*', p);
        if (end == std::string::npos || end > etx) {
            j.error = "field without '*'";
            return j;
        }
        // An empty field is harmless: field[0] then reads the terminating zero and matches no
        // branch.
        const std::string field = t.substr(p, end - p);
        p = end + 1;
        if (field.rfind("QF", 0) == 0) {
            j.qf = std::atoi(field.c_str() + 2);
            // QF has to come before F, because F fills only the fuses that exist by then.
            j.fuses.assign(static_cast<std::size_t>(j.qf), 0);
        } else if (field[0] == 'F') {
            default_fuse = field[1] - '0';
            // The default overwrites the whole map, so F must also come before the first L field,
            // which the test in the L branch enforces.
            for (auto& f : j.fuses) f = static_cast<std::uint8_t>(default_fuse);
        } else if (field[0] == 'L') {
            if (j.qf == 0 || default_fuse < 0) {
                j.error = "L before QF or F";
                return j;
            }
            char* rest = nullptr;
            // The number ends at the first non-digit: "L0032 10" starts at fuse 32, sets it to 1
            // and clears fuse 33. Without the blank the fuse digits would be taken as part of the
            // number.
            long n = std::strtol(field.c_str() + 1, &rest, 10);
            for (; *rest; ++rest) {
                if (*rest == '0' || *rest == '1') {
                    if (n >= j.qf) {
                        j.error = "fuse beyond QF";
                        return j;
                    }
                    j.fuses[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(*rest - '0');
                } else if (!std::isspace(static_cast<unsigned char>(*rest))) {
                    j.error = "bad character in L field";
                    return j;
                }
            }
        } else if (field[0] == 'C') {
            declared_c = std::strtol(field.c_str() + 1, nullptr, 16);
        }
    }
    unsigned c = 0;
    for (std::size_t i = 0; i < j.fuses.size(); i += 8) {
        unsigned byte = 0;
        // The first fuse of each group is the lowest bit, so 1,1,0,0,0,0,0,0 adds 3. A short last
        // group counts as padded with zeros: 5892 fuses leave four for the last byte.
        for (std::size_t b = 0; b < 8 && i + b < j.fuses.size(); ++b)
            byte |= static_cast<unsigned>(j.fuses[i + b]) << b;
        c += byte;
    }
    j.fuse_sum_ok = declared_c == static_cast<long>(c & 0xFFFF);
    return j;
}

namespace {

// Pins of the true columns, per mode (simple, complex, registered).
const std::vector<int> COL16[3] = {
    {2, 1, 3, 19, 4, 18, 5, 17, 6, 14, 7, 13, 8, 12, 9, 11},
    {2, 1, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 11},
    {2, 19, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 12}};
// Each pin stands for two neighbouring columns, so 20 pins give 40. Simple mode lacks pins 18 and
// 19, complex mode lacks 15 and 22, and registered mode lacks 1 and 13, the clock and /OE.
const std::vector<int> COL20[3] = {
    {2, 1, 3, 23, 4, 22, 5, 21, 6, 20, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13},
    {2, 1, 3, 23, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 14, 11, 13},
    {2, 23, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 14}};
const std::vector<int> COL22 = {1, 23, 2, 22, 3, 21, 4, 20, 5, 19, 6,
                                18, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13};

}  // namespace

Gal::Gal(Dev dev, const std::vector<std::uint8_t>& fuses) : dev_(dev), f_(fuses) {
    if (dev == Dev::G22V10) {
        columns_ = 44;
        col_pin_ = COL22;
        // Each macrocell has one output-enable row followed by its term rows: pin 23 uses row 1
        // and rows 2 to 9, so pin 22 starts at row 10. Rows 0 and 131 belong to no macrocell and
        // are not evaluated here.
        const int oe_rows[10] = {1, 10, 21, 34, 49, 66, 83, 98, 111, 122};
        const int terms[10] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
        for (int k = 0; k < 10; ++k) {
            const int pin = 23 - k;
            // The array of 132 rows by 44 columns ends at fuse 5807, and then each macrocell has a
            // polarity and a type fuse. Pin 22, with k = 1, uses 5810 and 5811.
            const bool s0 = fuse(5808 + 2 * k);
            const bool s1 = fuse(5808 + 2 * k + 1);
            Olmc o;
            o.cell = s1 ? Cell::Combinational : Cell::Registered;
            o.active_high = s0;
            o.oe_row = oe_rows[k];
            for (int r = 0; r < terms[k]; ++r) o.rows.push_back(oe_rows[k] + 1 + r);
            olmcs_[pin] = o;
        }
        return;
    }
    const bool d16 = dev == Dev::G16V8;
    columns_ = d16 ? 32 : 40;
    const int base = d16 ? 2048 : 2560;  // array size
    const int ac1 = d16 ? 2120 : 2632;
    const bool syn = fuse(d16 ? 2192 : 2704);
    const bool ac0 = fuse(d16 ? 2193 : 2705);
    // A cleared SYN fuse selects registered mode whatever AC0 says; with SYN set, AC0 chooses
    // complex when set and simple when cleared. The value also indexes the column tables.
    mode_ = !syn ? 2 : ac0 ? 1 : 0;
    col_pin_ = d16 ? COL16[mode_] : COL20[mode_];
    const int top = d16 ? 19 : 22;
    for (int k = 0; k < 8; ++k) {
        const int pin = top - k;
        Olmc o;
        const bool a1 = fuse(ac1 + k);
        o.active_high = fuse(base + k);
        std::vector<int> rows;
        // Eight rows in a block per macrocell: on the 16V8, k = 3 is pin 16 with rows 24 to 31,
        // polarity fuse 2051 and AC1 fuse 2123.
        for (int r = 0; r < 8; ++r) rows.push_back(8 * k + r);
        if (mode_ == 0) {
            o.cell = a1 ? Cell::Input : Cell::Combinational;
            o.oe_row = -2;  // always enabled
            o.rows = rows;
        } else if (mode_ == 2 && !a1) {
            o.cell = Cell::Registered;
            // -1 stands for the shared /OE pin, so all eight rows remain product terms.
            o.oe_row = -1;
            o.rows = rows;
        } else {
            o.cell = a1 ? Cell::Combinational : Cell::Input;
            // The first row controls the output driver here, which leaves seven rows for the sum.
            o.oe_row = rows[0];
            o.rows.assign(rows.begin() + 1, rows.end());
        }
        olmcs_[pin] = o;
    }
}

std::vector<int> Gal::olmc_pins() const {
    std::vector<int> v;
    for (const auto& [pin, o] : olmcs_) v.push_back(pin);
    return v;
}

// Even columns carry the pin's level and odd ones its complement: on the 22V10, column 5 is the
// complement of pin 2. A pin missing from levels counts as low.
bool Gal::column_level(int column, const std::map<int, bool>& levels) const {
    const int pin = col_pin_[static_cast<std::size_t>(column / 2)];
    const auto it = levels.find(pin);
    bool v = it != levels.end() && it->second;
    const auto o = olmcs_.find(pin);
    // A 22V10 register feeds back /Q; an active-high pin shows Q.
    if (dev_ == Dev::G22V10 && o != olmcs_.end() && o->second.cell == Cell::Registered &&
        o->second.active_high)
        v = !v;
    return column % 2 ? !v : v;
}

bool Gal::row_value(int row, const std::map<int, bool>& levels) const {
    // On the 16V8 and 20V8 a cleared disable fuse forces the row false whatever its columns say;
    // the 22V10 has no such fuses.
    if (dev_ != Dev::G22V10 && !fuse((dev_ == Dev::G16V8 ? 2128 : 2640) + row)) return false;
    for (int c = 0; c < columns_; ++c)
        if (!fuse(row * columns_ + c) && !column_level(c, levels)) return false;
    // A fuse of 0 connects its column. A row with every fuse at 1 therefore has no condition and
    // is true, while a row with every fuse at 0 needs both levels of each pin and is false.
    return true;
}

std::vector<Gal::Literal> Gal::row_literals(int row, bool& always_false) const {
    std::vector<Literal> lits;
    always_false = dev_ != Dev::G22V10 && !fuse((dev_ == Dev::G16V8 ? 2128 : 2640) + row);
    for (int c = 0; c < columns_; c += 2) {
        const bool t = !fuse(row * columns_ + c);
        const bool n = !fuse(row * columns_ + c + 1);
        // The row is then false for every input, yet the pin is still listed below as a positive
        // literal, so callers must look at always_false first.
        if (t && n) always_false = true;
        if (!t && !n) continue;
        const int pin = col_pin_[static_cast<std::size_t>(c / 2)];
        bool positive = t;
        const auto o = olmcs_.find(pin);
        if (dev_ == Dev::G22V10 && o != olmcs_.end() && o->second.cell == Cell::Registered &&
            o->second.active_high)
            positive = !positive;
        lits.push_back({pin, positive});
    }
    return lits;
}

bool Gal::enabled(int pin, const std::map<int, bool>& levels) const {
    // The pin must be a macrocell; at() throws for any other.
    const Olmc& o = olmcs_.at(pin);
    if (o.cell == Cell::Input) return false;
    if (o.oe_row == -2) return true;
    if (o.oe_row == -1) {  // the /OE pin, tied low by the tests
        const int oe = dev_ == Dev::G16V8 ? 11 : 13;
        const auto it = levels.find(oe);
        return it == levels.end() || !it->second;
    }
    return row_value(o.oe_row, levels);
}

std::map<int, bool> Gal::settle(std::map<int, bool> levels) const {
    for (int round = 0; round < 12; ++round) {
        bool changed = false;
        for (const auto& [pin, o] : olmcs_) {
            // A pin that does not drive keeps the level it was given, so it can serve as an input.
            if (o.cell != Cell::Combinational || !enabled(pin, levels)) continue;
            bool sum = false;
            for (int r : o.rows) sum = sum || row_value(r, levels);
            const bool v = o.active_high ? sum : !sum;
            // The lookup inserts a missing pin as low, so a pin that settles low is present in the
            // result even though it did not count as a change.
            if (levels[pin] != v) levels[pin] = v, changed = true;
        }
        // A chain through ten macrocells needs at most ten rounds and one more to see no change. A
        // loop that never settles ends after twelve.
        if (!changed) break;
    }
    return levels;
}

std::map<int, bool> Gal::clock(const std::map<int, bool>& levels) const {
    std::map<int, bool> next = levels;
    for (const auto& [pin, o] : olmcs_) {
        if (o.cell != Cell::Registered) continue;
        bool sum = false;
        // The sums read the old levels and the results go to next, so all registers switch
        // together: counting from 1 to 2, q1 must still see q0 high. Combinational pins keep their
        // values from before the edge.
        for (int r : o.rows) sum = sum || row_value(r, levels);
        next[pin] = o.active_high ? sum : !sum;
    }
    return next;
}

}  // namespace galtest
