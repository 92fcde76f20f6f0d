// The three files: a BLIF model, a Verilog module, and a Verilog test bench
// that replays the run's simulation against the module.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "design/design.h"
#include "netlist/names.h"
#include "sim/steps.h"

namespace netlist {

// A design ready to be written: its names, its nodes in an order that
// computes each before its readers, whether it has flip-flops (and so a
// clock port), and the file it came from.
struct Netlist {
    const design::Design& design;
    Names names;
    std::vector<int> node_order;
    bool has_ff = false;
    std::string source;
};

void write_blif(std::ostream& out, const Netlist& n);
void write_verilog(std::ostream& out, const Netlist& n);
void write_testbench(std::ostream& out, const Netlist& n, const std::vector<sim::Step>& steps);

// The Verilog expression of a function: a sum of products of the signals'
// references, "~( ... )" around it in negative polarity, 1'b0 and 1'b1 for
// the constants.
std::string verilog_expression(const Netlist& n, const design::Function& f);

}  // namespace netlist
