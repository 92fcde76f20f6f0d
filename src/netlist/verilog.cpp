// The Verilog module (2001, synthesizable): the design's inputs (and clk
// when it has flip-flops) in, its outputs and flip-flops out, nodes as
// wires (a bus of nodes split bit by bit for Verilator, whose elements
// may read each other); one assign per output and node, one always block for the
// registers, and an initial block that starts every register at 0 as
// zarb's simulation does.  Bits that no function reads are gathered into a
// wire whose name tells linters that it is meant to be unused.
#include <ostream>

#include "netlist/writers.h"

namespace netlist {

using design::Kind;
using design::Variable;

namespace {

std::string range(const Signal& s) {
    return s.bus ? "[" + std::to_string(s.elements.size() - 1) + ":0] " : "";
}

// Wraps a long expression after its " |" operators.
void put_statement(std::ostream& out, const std::string& head, const std::string& expr) {
    out << head;
    std::size_t col = head.size();
    const std::string indent(head.find_first_not_of(' ') + 4, ' ');
    std::size_t from = 0;
    while (from < expr.size()) {
        std::size_t bar = expr.find(" | ", from);
        std::string piece = expr.substr(from, bar == std::string::npos ? std::string::npos : bar + 2 - from);
        if (col + piece.size() > 96 && col > head.size()) {
            out << '\n' << indent;
            col = indent.size();
            if (!piece.empty() && piece[0] == ' ') piece.erase(0, 1);
        }
        out << piece;
        col += piece.size();
        from = bar == std::string::npos ? expr.size() : bar + 2;
    }
    out << ";\n";
}

}  // namespace

std::string verilog_expression(const Netlist& n, const design::Function& f) {
    const design::Design& d = n.design;
    std::string sum;
    bool one = false;
    for (const design::Cube& c : f.cover) {
        std::string term;
        int literals = 0;
        for (int k : f.support) {
            if (!c.has(k)) continue;
            if (literals++) term += " & ";
            if (!c.positive(k)) term += '~';
            term += n.names.ref[static_cast<std::size_t>(d.by_number[static_cast<std::size_t>(k)])];
        }
        if (literals == 0) one = true;
        if (!sum.empty()) sum += " | ";
        sum += literals > 1 && f.cover.size() > 1 ? "(" + term + ")" : term;
    }
    if (one || f.cover.empty()) {
        const bool value = one != f.negative;
        return value ? "1'b1" : "1'b0";
    }
    return f.negative ? "~(" + sum + ")" : sum;
}

void write_verilog(std::ostream& out, const Netlist& n) {
    const design::Design& d = n.design;
    out << "// " << n.names.module << ": written by zarb from " << n.source << "\n";
    out << "/* verilator lint_off DECLFILENAME */\n";
    out << "`default_nettype none\n";
    out << "module " << n.names.module << " (\n";
    std::vector<std::string> ports;
    if (n.has_ff) ports.push_back("input wire clk");
    for (const Signal& s : n.names.signals) {
        if (s.kind == Kind::Input) ports.push_back("input wire " + range(s) + s.name);
        if (s.kind == Kind::Output) ports.push_back("output wire " + range(s) + s.name);
        if (s.kind == Kind::FlipFlop) ports.push_back("output reg " + range(s) + s.name);
    }
    for (std::size_t i = 0; i < ports.size(); ++i) out << "    " << ports[i] << (i + 1 < ports.size() ? ",\n" : "\n");
    out << ");\n";
    for (const Signal& s : n.names.signals)
        if (s.kind == Kind::Node)
            out << "    wire " << range(s) << s.name << (s.elements.size() > 1 ? " /* verilator split_var */" : "") << ";\n";
    // Variables read by some function.
    std::vector<bool> read(d.variables.size(), false);
    for (const Variable& v : d.variables)
        for (int k : v.function.support) read[static_cast<std::size_t>(d.by_number[static_cast<std::size_t>(k)])] = true;
    std::string unread;
    for (std::size_t i = 0; i < d.variables.size(); ++i) {
        const Kind k = d.variables[i].kind;
        if (!read[i] && (k == Kind::Input || k == Kind::Node || k == Kind::FlipFlop)) unread += ", " + n.names.ref[i];
    }
    if (!unread.empty()) out << "    wire unused$bits = &{1'b0" << unread << "};\n";
    for (int i : n.node_order)
        put_statement(out, "    assign " + n.names.ref[static_cast<std::size_t>(i)] + " = ",
                      verilog_expression(n, d.variables[static_cast<std::size_t>(i)].function));
    for (std::size_t i = 0; i < d.variables.size(); ++i)
        if (d.variables[i].kind == Kind::Output)
            put_statement(out, "    assign " + n.names.ref[i] + " = ", verilog_expression(n, d.variables[i].function));
    if (n.has_ff) {
        out << "    // The registers start at 0, as zarb's simulation does.\n";
        out << "    initial begin\n";
        for (const Signal& s : n.names.signals)
            if (s.kind == Kind::FlipFlop)
                out << "        " << s.name << " = " << (s.bus ? std::to_string(s.elements.size()) + "'b0" : "1'b0") << ";\n";
        out << "    end\n";
        out << "    always @(posedge clk) begin\n";
        for (std::size_t i = 0; i < d.variables.size(); ++i)
            if (d.variables[i].kind == Kind::FlipFlop)
                put_statement(out, "        " + n.names.ref[i] + " <= ", verilog_expression(n, d.variables[i].function));
        out << "    end\n";
    }
    out << "endmodule\n";
    out << "`default_nettype wire\n";
}

}  // namespace netlist
