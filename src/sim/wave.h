// The waveform's names and time axis, one set for both files that show the
// simulation: the --vcd recording and the dump of the --testbench bench.
// Every input, node, flip-flop and output is a 1-bit wire under its printed
// name; every array and group of them is also one vector; the clock comes
// first.  Time goes in fixed slots: the state before the first values
// statement or clockff at 0, the first at WAVE_FIRST, a values statement
// WAVE_VALUES_SLOT long, a clockff WAVE_CLOCK_SLOT with clk 1 for the first
// WAVE_CLOCK_HIGH.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "cells/cell.h"

namespace sim {

inline constexpr long WAVE_FIRST = 10;
inline constexpr long WAVE_VALUES_SLOT = 10;
inline constexpr long WAVE_CLOCK_SLOT = 20;
inline constexpr long WAVE_CLOCK_HIGH = 10;

struct WaveWire {
    // The printed name as the settings in force print it, a blank or a
    // character beyond ASCII made '_' (the format cannot carry them).
    std::string name;
    // One cell for a 1-bit wire; the elements of an array or group, element
    // 0 first, for a vector (written last element first); none for the
    // clock.
    std::vector<cells::Cell*> cells;
    bool vector = false;
    // The identifier code of the format, unique in the file.
    std::string id;
};

// The clock (clk, or zarb_clk when a variable has that name), then every
// input, node, flip-flop and output, then every array and group of them in
// the order of declaration.
std::vector<WaveWire> wave_wires();

// The scope: the source file's name without folder and extension, each
// character other than a letter or digit made '_' ("design" when nothing
// is left).
std::string wave_scope();

// The declaration of a wire in the header: "$var wire 1 # st[0] $end", or
// for a vector of `elements` bits "$var wire 2 + st [1:0] $end".
std::string wave_declaration(const std::string& id, const std::string& name, std::size_t elements);

}  // namespace sim
