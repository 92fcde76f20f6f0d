// The design as it stands at the end of the second pass, as plain values:
// every input, output, node and flip-flop with its names, number and
// attributes, and the function of every output, node and flip-flop as
// cube lists over variable numbers.  The netlist writers and the fitters
// read this view and nothing below it; building it reads the symbol table
// and the cells once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace design {

enum class Kind { Input, Output, Node, FlipFlop };

// A product term over the variable numbers: bit k of word k / 32 of `care`
// says that variable k appears, the same bit of `value` that it appears
// positive (a value bit is never set where its care bit is clear).
struct Cube {
    std::vector<std::uint32_t> value;
    std::vector<std::uint32_t> care;

    bool has(int var) const { return (care[var / 32] >> (var % 32)) & 1u; }
    bool positive(int var) const { return (value[var / 32] >> (var % 32)) & 1u; }
    // True when the point (one bit per variable number, the same words)
    // lies in the cube.
    bool contains(const std::vector<std::uint32_t>& point) const;
};

// A sum of products; the empty cover is the constant 0, a cover holding a
// cube without literals is the constant 1.
using Cover = std::vector<Cube>;

bool cover_contains(const Cover& cover, const std::vector<std::uint32_t>& point);

// The function of an output, a node, or a flip-flop's D input (its next
// state).
struct Function {
    // The sum of products that the equation writer prints for the value, in
    // the order it prints it: the ON-set, or with `negative` the OFF-set.
    Cover cover;
    // The value is held in negative polarity (it was minimized in
    // complemented form, or the default polarity is negative): the function
    // is the complement of `cover`.  Never set together with has_dc.
    bool negative = false;
    // Some points are neither ON nor OFF.  Then `cover` is the ON-set and
    // `off` the OFF-set; the care set is the two together.
    bool has_dc = false;
    Cover off;
    // The value carries a minimization mark (minimize and its kin ran on
    // it), and the level its cover has reached (0 never minimized, 63 a
    // proven minimum).
    bool minimized = false;
    int level = 0;
    // The variable numbers that `cover` or `off` read, ascending.
    std::vector<int> support;
};

enum class AttrType { Enumerated, Number, Variable, Text };

// One attribute value given in a declaration.
struct Attribute {
    std::string name;
    AttrType type;
    // Number: the number.  Enumerated: the index of the value (0 when none
    // was given).  Otherwise 0.
    std::int32_t value = 0;
    // Enumerated: the value's text.  Text: the text.  Variable: the printed
    // name of the variable it names.
    std::string text;
    // The same value was given to another variable too: the attribute list
    // stood on an array declaration (`inp (pin = 3) a[4];` gives every
    // element pin 3) or on a declaration of several names.  A value that
    // must be one variable's alone (a pin) is refused when it is shared.
    bool shared = false;
};

struct Variable {
    Kind kind;
    // The printed name, exactly as the equation writer prints the variable
    // (with the index and flip-flop notations of the settings in force).
    std::string name;
    // For a flip-flop, the printed name of its D input ("q:D" by default);
    // for outputs and nodes the same as `name`; empty for inputs.
    std::string function_name;
    // The declared name; for an element of an array declared with an index
    // range, the array's name, with `index` the element's index (element 0
    // the least significant bit of the bus).  `index` is -1 for a scalar.
    std::string base;
    int index = -1;
    // The variable number (the cube bit position) of an input, node or
    // flip-flop; -1 for an output.
    int number = -1;
    std::vector<Attribute> attributes;
    // Something was assigned to the variable's function in the second pass
    // (an assignment, a PLA read, a minimization); never set for inputs.
    bool assigned = false;
    // Something was assigned to it after the simulation had recorded its
    // first step (values, clockff or eval).
    bool assigned_after_simulation = false;
    // Outputs, nodes and flip-flops.
    Function function;

    const Attribute* attribute(const std::string& attr_name) const;
};

// A wire of the simulation's waveform, named and coded as --vcd writes it:
// the variables it shows (indices into Design::variables, element 0 first
// for a vector; none for the clock).
struct WaveWire {
    std::string name;
    std::string id;
    std::vector<int> elements;
    bool vector = false;
};

struct Design {
    // The source file's name without its folder and its extension.
    std::string source_name;
    // The number of numbered variables and the words of a cube.
    int num_vars = 0;
    int words = 1;
    // Every input, output, node and flip-flop in declaration order.
    std::vector<Variable> variables;
    // Variable number -> index into `variables`.
    std::vector<int> by_number;
    // The waveform of the simulation: its scope and its wires, the clock
    // first.
    std::string wave_scope;
    std::vector<WaveWire> wave;
};

// The view of the design as it stands now.  The second pass must have run
// (before it every function is empty).  Building it computes what printing
// would compute (complements, sorted covers) but changes no value.
Design build_design();

}  // namespace design
