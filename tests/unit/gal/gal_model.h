// A JEDEC reader and a GAL simulator of the tests' own, written from the
// devices' fuse tables and independent of the fitter's tables: they judge
// the maps zarb writes and the maps another assembler wrote.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace galtest {

struct Jed {
    std::string error;  // empty when the file is well formed
    int qf = 0;
    std::vector<std::uint8_t> fuses;
    bool fuse_sum_ok = false;
    bool transmission_ok = false;
};
Jed read_jed(const std::string& text);

enum class Dev { G16V8, G20V8, G22V10 };

// The device as its fuses configure it.
class Gal {
public:
    Gal(Dev dev, const std::vector<std::uint8_t>& fuses);

    enum class Cell { Input, Combinational, Registered };
    struct Olmc {
        Cell cell = Cell::Input;
        bool active_high = false;
        int oe_row = -1;       // -1: enabled by the /OE pin (16V8/20V8 registered)
        std::vector<int> rows;  // the OR-term rows
    };

    const Olmc& olmc(int pin) const { return olmcs_.at(pin); }
    std::vector<int> olmc_pins() const;
    int mode() const { return mode_; }  // 16V8/20V8: 0 simple, 1 complex, 2 registered

    // Pin levels: every input pin and every OLMC pin.  The combinational
    // outputs are settled from the inputs and the registered pins.
    std::map<int, bool> settle(std::map<int, bool> levels) const;
    // The registered pins after one clock edge.
    std::map<int, bool> clock(const std::map<int, bool>& levels) const;
    bool enabled(int pin, const std::map<int, bool>& levels) const;
    bool row_value(int row, const std::map<int, bool>& levels) const;
    // The pins a row reads, with their polarity (true = true column), and
    // whether the row is constant false; the 22V10 feedback rule applied.
    struct Literal {
        int pin;
        bool positive;
    };
    std::vector<Literal> row_literals(int row, bool& always_false) const;

private:
    Dev dev_;
    std::vector<std::uint8_t> f_;
    int columns_ = 0;
    int mode_ = 0;
    std::map<int, Olmc> olmcs_;
    std::vector<int> col_pin_;  // pin of each true column

    bool column_level(int column, const std::map<int, bool>& levels) const;
    bool fuse(int n) const { return f_[static_cast<std::size_t>(n)] != 0; }
};

}  // namespace galtest
