// Device tables of the GAL16V8, GAL20V8 and GAL22V10 (the Atmel ATF parts
// share their fuse maps).
#include "gal/device.h"

#include <cctype>

namespace gal {

namespace {

// One accepted name prefix; several prefixes may lead to the same family and jedutil name.
struct Base {
    const char* prefix;
    Family family;
    const char* jedutil;
};
constexpr Base BASES[] = {
    {"GAL16V8", Family::G16V8, "GAL16V8"},   {"ATF16V8", Family::G16V8, "GAL16V8"},
    {"GAL20V8", Family::G20V8, "GAL20V8"},   {"ATF20V8", Family::G20V8, "GAL20V8"},
    {"GAL22V10", Family::G22V10, "GAL22V10"}, {"ATF22V10", Family::G22V10, "GAL22V10"},
};

// Pins of the true columns 0, 2, 4, ... per mode (simple, complex, registered).
constexpr int COLS_16[3][16] = {
    {2, 1, 3, 19, 4, 18, 5, 17, 6, 14, 7, 13, 8, 12, 9, 11},
    {2, 1, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 11},
    {2, 19, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 12},
};
// Entry k is the pin on columns 2k and 2k + 1. Pins left out of a row cannot be read in that mode:
// 18 and 19 in simple, 15 and 22 in complex, 1 and 13 in registered.
constexpr int COLS_20[3][20] = {
    {2, 1, 3, 23, 4, 22, 5, 21, 6, 20, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13},
    {2, 1, 3, 23, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 14, 11, 13},
    {2, 23, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 14},
};
constexpr int COLS_22[22] = {1, 23, 2, 22, 3, 21, 4, 20, 5, 19, 6,
                             18, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13};

// 22V10 OLMCs, pin 23 first: OE row and number of OR terms.
constexpr int OE_ROW_22[10] = {1, 10, 21, 34, 49, 66, 83, 98, 111, 122};
// The two tables must agree: an OE row plus one plus its terms gives the next OE row, as in 1 + 1
// + 8 = 10. The last one, 122 + 1 + 8, ends at row 131, which is SP_ROW.
constexpr int TERMS_22[10] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};

// The suffix may not begin with a digit, so GAL16V80 is rejected while GAL16V8-15LP and GAL16V8B
// pass.
bool valid_suffix(const std::string& s, std::size_t from) {
    if (from == s.size()) return true;
    if (!std::isalpha(static_cast<unsigned char>(s[from])) && s[from] != '-') return false;
    for (std::size_t i = from; i < s.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(s[i])) && s[i] != '-') return false;
    return true;
}

// Only the 16V8 and 20V8 tables are indexed with this; any mode other than simple or complex maps
// to the registered row.
int mode_index(Mode m) { return m == Mode::Simple ? 0 : m == Mode::Complex ? 1 : 2; }

}  // namespace

// The prefixes are in upper case, hence the conversion first. dev is written only on a match.
bool find_device(const std::string& name, Device& dev) {
    std::string up;
    for (char c : name) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Base& b : BASES) {
        const std::string prefix = b.prefix;
        if (up.compare(0, prefix.size(), prefix) != 0 || !valid_suffix(up, prefix.size()))
            continue;
        dev.family = b.family;
        dev.name = up;
        dev.jedutil = b.jedutil;
        switch (b.family) {
        case Family::G16V8:
            // The map adds up: 64 rows of 32 columns are 2048 fuses, eight XOR fuses bring the
            // signature to 2056, and AC1, PTD, SYN and AC0 run from 2120 to the last fuse, 2193.
            dev.package_pins = 20, dev.columns = 32, dev.rows = 64, dev.fuse_count = 2194;
            dev.ues = 2056, dev.gnd = 10, dev.vcc = 20, dev.first_olmc = 12, dev.last_olmc = 19;
            break;
        case Family::G20V8:
            dev.package_pins = 24, dev.columns = 40, dev.rows = 64, dev.fuse_count = 2706;
            dev.ues = 2568, dev.gnd = 12, dev.vcc = 24, dev.first_olmc = 15, dev.last_olmc = 22;
            break;
        case Family::G22V10:
            // Here 132 rows of 44 columns end at 5808, and the twenty S0 and S1 fuses fill the gap
            // up to the signature at 5828.
            dev.package_pins = 24, dev.columns = 44, dev.rows = 132, dev.fuse_count = 5892;
            dev.ues = 5828, dev.gnd = 12, dev.vcc = 24, dev.first_olmc = 14, dev.last_olmc = 23;
            break;
        }
        return true;
    }
    return false;
}

const char* mode_name(Mode m) {
    switch (m) {
    case Mode::Simple: return "simple";
    case Mode::Complex: return "complex";
    case Mode::Registered: return "registered";
    default: return "standard";
    }
}

bool is_olmc(const Device& dev, int pin) { return pin >= dev.first_olmc && pin <= dev.last_olmc; }

// Pin 1 and the /OE pin count as dedicated inputs too; the fitter decides separately whether they
// are free to carry a signal.
bool is_dedicated_input(const Device& dev, int pin) {
    return pin >= 1 && pin <= dev.package_pins && !is_olmc(dev, pin) && pin != dev.gnd &&
           pin != dev.vcc;
}

int clock_pin(const Device&) { return 1; }

// No pin has number 0, so a comparison with it fails for the 22V10.
int oe_pin(const Device& dev) {
    return dev.family == Family::G16V8 ? 11 : dev.family == Family::G20V8 ? 13 : 0;
}

// The position in the mode's row gives the column. Pin 19 of a 16V8 is on column 6 in simple mode,
// on column 2 in registered mode, and on none in complex mode.
int pin_column(const Device& dev, Mode mode, int pin) {
    const int* table = dev.family == Family::G16V8   ? COLS_16[mode_index(mode)]
                       : dev.family == Family::G20V8 ? COLS_20[mode_index(mode)]
                                                     : COLS_22;
    const int n = dev.columns / 2;
    for (int k = 0; k < n; ++k)
        if (table[k] == pin) return 2 * k;
    return -1;
}

// The pin must be an OLMC, since it is turned into an index without a check. Pin 18 of a 22V10
// gives k = 5: OE row 66, terms from row 67, 16 of them.
OlmcRows olmc_rows(const Device& dev, Mode mode, int pin, bool registered) {
    if (dev.family == Family::G22V10) {
        const int k = 23 - pin;
        return {OE_ROW_22[k], OE_ROW_22[k] + 1, TERMS_22[k]};
    }
    // Each OLMC has eight rows, starting from the highest pin. Pin 17 of a 16V8 starts at row 16;
    // when the first row is needed for output enable, the terms start at 17 and only seven remain.
    const int first = 8 * (dev.last_olmc - pin);
    if (mode == Mode::Simple || (mode == Mode::Registered && registered)) return {-1, first, 8};
    return {first, first + 1, 7};
}

// Meaningful for the 16V8 and 20V8 only. The fuses follow the OLMCs downwards, so pin 19 of a 16V8
// has 2048 and pin 12 has 2055.
int xor_fuse(const Device& dev, int pin) {
    return (dev.family == Family::G16V8 ? 2048 : 2560) + (dev.last_olmc - pin);
}
int ac1_fuse(const Device& dev, int pin) {
    return (dev.family == Family::G16V8 ? 2120 : 2632) + (dev.last_olmc - pin);
}
int ptd_base(const Device& dev) { return dev.family == Family::G16V8 ? 2128 : 2640; }
int syn_fuse(const Device& dev) { return dev.family == Family::G16V8 ? 2192 : 2704; }
int ac0_fuse(const Device& dev) { return dev.family == Family::G16V8 ? 2193 : 2705; }
// S0 and S1 alternate: pin 23 has 5808 and 5809, pin 14 has 5826 and 5827.
int s0_fuse(int pin) { return 5808 + 2 * (23 - pin); }
int s1_fuse(int pin) { return s0_fuse(pin) + 1; }

}  // namespace gal
