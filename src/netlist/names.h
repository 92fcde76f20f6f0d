// The names of a netlist: one rule makes every name a legal identifier in
// BLIF and Verilog alike, and the same names serve all three files.
//
// The rule: every character other than a letter, a digit or '_' becomes
// '_'; a name that then starts with a digit (or is empty) gets "n_" in
// front; a Verilog or SystemVerilog keyword, and "clk" (the clock port),
// get '_' appended.  A name that is legal as it stands always keeps it; a
// name made legal whose legal form another variable has gets "_2", "_3",
// ... appended (in declaration order).  The netlists' own names (the test bench's counters,
// the D nets of BLIF) contain '$', which the rule never leaves in a name,
// so they meet no design name.  An element of an array declared with an
// index range is an element of a bus named after the array.
#pragma once
#include <string>
#include <vector>

#include "design/design.h"

namespace netlist {

// A scalar, or the bus of all elements of one array.
struct Signal {
    design::Kind kind;
    std::string name;            // legal
    bool bus = false;
    std::vector<int> elements;   // indices into Design::variables; element i of a bus at i
};

struct Names {
    std::string module;
    std::vector<Signal> signals;      // in declaration order of their first element
    // Per variable: the reference to it, "a" or "a[3]", and its signal.
    std::vector<std::string> ref;
    std::vector<int> signal_of;
};

// The rule above, without the last step.
std::string legal_identifier(const std::string& raw);

Names make_names(const design::Design& d);

}  // namespace netlist
