// The test bench: the module under test with a register per input, the
// start state checked at time 1, then every recorded step in order, each
// 20 time units long: a values step sets the inputs that changed at +5, a
// clockff step raises clk at +5 and lowers it at +10 (so inputs never
// change at a clock edge), and at +15 every output and flip-flop is
// compared with !== against the value zarb's simulation had (a don't-care
// value is not compared).  A mismatch prints a line; the end prints PASS,
// or FAIL and stops with $fatal so that the simulator exits non-zero.
//
// Given +vcd=FILE, the bench writes FILE itself, as zarb's --vcd writes its
// file: the same scope, the same wires under the same names and codes, on
// the same time axis, each wire's value where the simulation settled (a
// values step at its check, a clockff step before and after clk falls).
// clk pulses at every clockff, in a design without flip-flops too, as it
// does in zarb's file.
// A simulator's own dump cannot do this: it names each wire as Verilog
// does ("\st[0]" for a printed name st[0]) inside the bench's scope.
#include <ostream>

#include "netlist/logic.h"
#include "netlist/writers.h"
#include "sim/wave.h"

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

// The bench's reference to a variable: a node is inside the module.
std::string bench_ref(const Netlist& n, int i) {
    const std::string& ref = n.names.ref[static_cast<std::size_t>(i)];
    return n.design.variables[static_cast<std::size_t>(i)].kind == Kind::Node ? "dut$." + ref : ref;
}

// The waveform's declarations: vcd$now holds every wire's bits (wire k from
// bit first[k] up), vcd$was what the file shows, and the task vcd$write
// writes at zarb's time t every wire that changed, or with `all` every
// wire as the start of the dump.
void put_wave_declarations(std::ostream& out, const Netlist& n) {
    const std::vector<design::WaveWire>& wave = n.design.wave;
    std::vector<std::size_t> first;
    std::vector<std::string> bits;   // per wire, the expression of its bits
    std::size_t width = 0;
    for (const design::WaveWire& w : wave) {
        first.push_back(width);
        std::string e;
        for (auto it = w.elements.rbegin(); it != w.elements.rend(); ++it)
            e += (e.empty() ? "" : ", ") + bench_ref(n, *it);
        if (w.elements.empty()) e = "clk";
        bits.push_back(w.vector ? "{" + e + "}" : e);
        width += w.elements.empty() ? 1 : w.elements.size();
    }
    first.push_back(width);
    // Wire k's bits of vcd$now or vcd$was.
    auto slice = [&](const char* reg, std::size_t k) {
        const std::size_t hi = first[k + 1] - 1;
        return std::string(reg) + "[" + std::to_string(hi) + (hi == first[k] ? "" : ":" + std::to_string(first[k])) +
               "]";
    };
    const std::string range = "[" + std::to_string(width - 1) + ":0] ";
    out << "    // The waveform of +vcd=FILE, as zarb's --vcd names it.\n";
    out << "    integer vcd$ = 0;\n";
    out << "    integer vcd$last = 0;\n";
    out << "    reg " << range << "vcd$was;\n";
    out << "    wire " << range << "vcd$now = {";
    for (std::size_t k = wave.size(); k-- > 0;) out << bits[k] << (k ? ", " : "");
    out << "};\n";
    out << "    task vcd$write(input integer t, input all);\n"
        << "        if (vcd$ != 0) begin\n"
        << "            if (all) $fwrite(vcd$, \"#%0d\\n$dumpvars\\n\", t);\n"
        << "            else if (vcd$now !== vcd$was) $fwrite(vcd$, \"#%0d\\n\", t);\n";
    for (std::size_t k = 0; k < wave.size(); ++k) {
        const std::string id = display_text(wave[k].id);
        out << "            if (all || " << slice("vcd$now", k) << " !== " << slice("vcd$was", k)
            << ") $fwrite(vcd$, \"" << (wave[k].vector ? "b%b " : "%b") << id << "\\n\", " << slice("vcd$now", k)
            << ");\n";
    }
    out << "            if (all) $fwrite(vcd$, \"$end\\n\");\n"
        << "            if (all || vcd$now !== vcd$was) vcd$last = t;\n"
        << "            vcd$was = vcd$now;\n"
        << "        end\n"
        << "    endtask\n";
}

// Opens the waveform and writes its header.
void put_wave_start(std::ostream& out, const Netlist& n) {
    out << "        if ($value$plusargs(\"vcd=%s\", vcd$file)) begin\n"
        << "            vcd$ = $fopen(vcd$file, \"w\");\n"
        << "            if (vcd$ == 0) $display(\"+vcd=%0s: the file cannot be written; name another file\", vcd$file);\n"
        << "        end\n"
        << "        if (vcd$ != 0) begin\n";
    auto line = [&](const std::string& text) {
        out << "            $fwrite(vcd$, \"" << display_text(text) << "\\n\");\n";
    };
    line("$comment test bench " + n.names.module + "_tb: module " + n.names.module +
         " where zarb's simulation settled; a values statement takes " +
         std::to_string(sim::WAVE_VALUES_SLOT) + " time units, a clockff " + std::to_string(sim::WAVE_CLOCK_SLOT) +
         " $end");
    line("$timescale 1 ns $end");
    line("$scope module " + n.design.wave_scope + " $end");
    for (const design::WaveWire& w : n.design.wave)
        line(sim::wave_declaration(w.id, w.name, w.vector ? w.elements.size() : 0));
    line("$upscope $end");
    line("$enddefinitions $end");
    out << "        end\n";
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
    out << "    reg clk = 1'b0;\n";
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
    put_wave_declarations(out, n);
    out << "    initial begin\n";
    put_wave_start(out, n);
    // The start: inputs and flip-flops 0, nodes and outputs their values there
    // (not compared where they are don't-care).
    const std::vector<std::uint32_t> start = start_point(d, n.node_order);
    out << "        #1;\n";
    out << "        vcd$write(0, 1);\n";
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
    long wave_time = sim::WAVE_FIRST;   // where the step starts on zarb's time axis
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
            out << "        vcd$write(" << wave_time << ", 0);\n";
            wave_time += sim::WAVE_VALUES_SLOT;
        } else if (s.kind == sim::StepKind::Clock) {
            out << "        clk = 1'b1;\n        #5;\n";
            out << "        vcd$write(" << wave_time << ", 0);\n";
            out << "        clk = 1'b0;\n        #5;\n";
            out << "        vcd$write(" << wave_time + sim::WAVE_CLOCK_HIGH << ", 0);\n";
            wave_time += sim::WAVE_CLOCK_SLOT;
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
    out << "        if (vcd$ != 0) begin\n"
        << "            if (vcd$last < " << wave_time << ") $fwrite(vcd$, \"#" << wave_time << "\\n\");\n"
        << "            $fclose(vcd$);\n"
        << "        end\n";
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
