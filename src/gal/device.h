// The GAL devices: their names, pins, AND-array columns, output macrocells
// (OLMCs) and architecture fuses.  Pin numbers are those of the DIP package.
#pragma once
#include <string>

namespace gal {

enum class Family { G16V8, G20V8, G22V10 };

// The three ways a 16V8/20V8 configures its OLMCs (the 22V10 has one).
enum class Mode { Simple, Complex, Registered, Only22V10 };

struct Device {
    Family family;
    std::string name;     // as the user gave it, in upper case
    std::string jedutil;  // the name MAME's jedutil knows it by
    int package_pins;
    int columns;          // AND-array columns (two per array input)
    int rows;
    int fuse_count;       // QF
    int ues;              // first signature fuse
    int gnd, vcc;
    int first_olmc, last_olmc;
};

// The device of a name such as GAL16V8, atf22v10c or GAL20V8B-15LP (any
// letter case, a speed or process suffix after the base name); false for
// a name that is not one of them.
bool find_device(const std::string& name, Device& dev);

const char* mode_name(Mode m);

bool is_olmc(const Device& dev, int pin);
// The dedicated (non-OLMC, non-power) pins.
bool is_dedicated_input(const Device& dev, int pin);
// The clock pin and, in registered mode of a 16V8/20V8, the /OE pin.
int clock_pin(const Device& dev);
int oe_pin(const Device& dev);  // 0 on a 22V10

// The true column of a pin in the mode (its complement is the next one),
// or -1 when the pin has no column there (no feedback, clock or /OE).
int pin_column(const Device& dev, Mode mode, int pin);

// OLMC rows: the output-enable row (-1 when the configuration has none),
// the first OR-term row and the number of OR terms.
struct OlmcRows {
    int oe_row;
    int first_term;
    int terms;
};
// registered: the OLMC is a registered output (16V8/20V8 registered mode).
OlmcRows olmc_rows(const Device& dev, Mode mode, int pin, bool registered);

// Architecture fuse numbers.  16V8/20V8: XOR, AC1, PTD base, SYN, AC0;
// 22V10: S0, S1 (AR row 0, SP row 131).
int xor_fuse(const Device& dev, int pin);
int ac1_fuse(const Device& dev, int pin);
int ptd_base(const Device& dev);
int syn_fuse(const Device& dev);
int ac0_fuse(const Device& dev);
int s0_fuse(int pin);
int s1_fuse(int pin);
constexpr int AR_ROW = 0;
constexpr int SP_ROW = 131;

}  // namespace gal
