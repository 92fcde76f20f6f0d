// What the fitter is given: the signals of a design with their kinds, pin
// requests and functions as sums of products over the signals.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gal {

// A product term over signal indices: bit k of care says that signal k
// takes part, bit k of value that it appears true (else complemented).
struct Cube {
    std::uint64_t value = 0;
    std::uint64_t care = 0;
    bool operator==(const Cube&) const = default;
};
constexpr int MAX_SIGNALS = 64;

// A function: its ON cubes and its don't-care cubes (points where either
// value will do).
struct Function {
    std::vector<Cube> on;
    std::vector<Cube> dc;
};

enum class Kind {
    Input,       // read from a pin
    Output,      // a combinational output
    Registered,  // a flip-flop: the function is its next value
    Node,        // an internal combinational signal
};

struct Signal {
    std::string name;
    Kind kind = Kind::Input;
    // The requested pin; 0 = place automatically.
    int pin = 0;
    // Set when the pin request cannot be taken as a pin number: the text
    // of the problem ("is not a number", "is given on an array ...").
    std::string pin_problem;
    // Outputs, flip-flops and nodes: whether the design gave a value.
    bool assigned = true;
    Function fn;
};

struct FitInput {
    std::string source_name;  // the source file, for the header and signature
    std::vector<Signal> signals;
};

}  // namespace gal
