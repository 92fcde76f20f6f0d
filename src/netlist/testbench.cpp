// The test bench: the module under test with a register per input, the
// start state checked at time 1, then every recorded step in order, each
// 20 time units long: a values step sets the inputs that changed at +5, a
// clockff step raises clk at +5 and lowers it at +10 (so inputs never
// change at a clock edge), and at +15 every output and flip-flop is
// compared with !== against the value zarb's simulation had (a don't-care
// value is not compared).  A mismatch prints a line; the end prints PASS,
// or FAIL and stops with $fatal so that the simulator exits non-zero.
// Given +vcd=FILE, the bench dumps the module's signals to FILE.
#include <ostream>

#include "netlist/logic.h"
#include "netlist/writers.h"

namespace netlist {

using design::Kind;
using design::Variable;

namespace {

// Text for a Verilog string literal that $display prints as it is.
std::string display_text(const std::string& s) {
    std::string t;
    for (char c : s) {
        if (c == '"' || c == '\\') t += '\\';
        if (c == '%') t += '%';
        t += c;
    }
    return t;
}

const char* step_word(sim::StepKind k) {
    switch (k) {
    case sim::StepKind::Values: return "values";
    case sim::StepKind::Clock: return "clockff";
    default: return "eval";
    }
}

// The comparisons of one check: `expected` gives the value of variable i.
template <class Expected>
void put_checks(std::ostream& out, const Netlist& n, const std::string& when, const char* source,
                Expected expected) {
    const design::Design& d = n.design;
    for (std::size_t i = 0; i < d.variables.size(); ++i) {
        const Variable& v = d.variables[i];
        if (v.kind != Kind::Output && v.kind != Kind::FlipFlop) continue;
        const char e = expected(i);
        if (e != '0' && e != '1') continue;
        const std::string& ref = n.names.ref[i];
        out << "        if (" << ref << " !== 1'b" << e << ") begin\n"
            << "            $display(\"" << display_text(when) << ": " << display_text(v.name)
            << " is %b, " << source << ' ' << e << "\", " << ref << ");\n"
            << "            errors$ = errors$ + 1;\n"
            << "        end\n";
    }
}

}  // namespace

void write_testbench(std::ostream& out, const Netlist& n, const std::vector<sim::Step>& steps) {
    const design::Design& d = n.design;
    const std::string& m = n.names.module;
    out << "// " << m << "_tb: written by zarb from " << n.source << "; replays its simulation of "
        << steps.size() << (steps.size() == 1 ? " step" : " steps") << " against module " << m << ".\n";
    out << "`timescale 1ns / 1ps\n";
    out << "`default_nettype none\n";
    out << "module " << m << "_tb;\n";
    if (n.has_ff) out << "    reg clk = 1'b0;\n";
    for (const Signal& s : n.names.signals) {
        const std::string width = s.bus ? "[" + std::to_string(s.elements.size() - 1) + ":0] " : "";
        if (s.kind == Kind::Input)
            out << "    reg " << width << s.name << " = " << (s.bus ? std::to_string(s.elements.size()) : "1")
                << "'b0;\n";
        if (s.kind == Kind::Output || s.kind == Kind::FlipFlop) out << "    wire " << width << s.name << ";\n";
    }
    out << "    integer errors$ = 0;\n";
    out << "    reg [8*256-1:0] vcd$file;\n";
    out << "    " << m << " dut$ (";
    bool first = true;
    auto port = [&](const std::string& name) {
        out << (first ? "" : ", ") << '.' << name << '(' << name << ')';
        first = false;
    };
    if (n.has_ff) port("clk");
    for (const Signal& s : n.names.signals)
        if (s.kind != Kind::Node) port(s.name);
    out << ");\n";
    out << "    initial begin\n";
    out << "        if ($value$plusargs(\"vcd=%s\", vcd$file)) begin\n"
        << "            $dumpfile(vcd$file);\n"
        << "            $dumpvars(0, dut$);\n"
        << "        end\n";
    // The start: inputs and flip-flops 0, nodes and outputs their values there
    // (not compared where they are don't-care).
    const std::vector<std::uint32_t> start = start_point(d, n.node_order);
    out << "        #1;\n";
    put_checks(out, n, "start", "zarb's simulation starts from", [&](std::size_t i) {
        const Variable& v = d.variables[i];
        if (v.kind == Kind::FlipFlop) return '0';
        const design::Function& f = v.function;
        if (f.has_dc && !design::cover_contains(f.cover, start) && !design::cover_contains(f.off, start))
            return '-';
        return function_value(f, start) ? '1' : '0';
    });
    out << "        #4;\n";
    // Inputs by variable number as the bench holds them.
    std::string inputs(static_cast<std::size_t>(d.num_vars), '0');
    long number = 0;
    for (const sim::Step& s : steps) {
        ++number;
        const std::string when = "step " + std::to_string(number) + " (" + step_word(s.kind) + ")";
        out << "        // " << when << "\n";
        out << "        #5;\n";
        if (s.kind == sim::StepKind::Values) {
            for (std::size_t i = 0; i < d.variables.size(); ++i) {
                const Variable& v = d.variables[i];
                if (v.kind != Kind::Input) continue;
                const std::size_t k = static_cast<std::size_t>(v.number);
                const char now = k < s.inputs.size() ? s.inputs[k] : '0';
                if (now == inputs[k]) continue;
                inputs[k] = now;
                out << "        " << n.names.ref[i] << " = 1'b" << now << ";\n";
            }
            out << "        #10;\n";
        } else if (s.kind == sim::StepKind::Clock && n.has_ff) {
            out << "        clk = 1'b1;\n        #5;\n        clk = 1'b0;\n        #5;\n";
        } else {
            out << "        #10;\n";
        }
        std::size_t output_no = 0;
        std::vector<char> expected(d.variables.size(), '-');
        for (std::size_t i = 0; i < d.variables.size(); ++i) {
            const Variable& v = d.variables[i];
            if (v.kind == Kind::Output)
                expected[i] = output_no < s.outputs.size() ? s.outputs[output_no++] : '-';
            if (v.kind == Kind::FlipFlop && static_cast<std::size_t>(v.number) < s.flipflops.size())
                expected[i] = s.flipflops[static_cast<std::size_t>(v.number)];
        }
        put_checks(out, n, when, "zarb's simulation had", [&](std::size_t i) { return expected[i]; });
        out << "        #5;\n";
    }
    out << "        if (errors$ == 0) begin\n"
        << "            $display(\"PASS\");\n"
        << "            $finish;\n"
        << "        end\n"
        << "        $display(\"FAIL: %0d mismatches\", errors$);\n"
        << "        $fatal(1, \"" << display_text(m) << " differs from zarb's simulation\");\n"
        << "    end\n";
    out << "endmodule\n";
    out << "`default_nettype wire\n";
}

}  // namespace netlist
