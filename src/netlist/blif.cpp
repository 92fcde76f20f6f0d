// The BLIF model: one .names table per output, node and flip-flop D input
// (its rows the cubes of the cover, over the variables the cover reads; a
// cover in negative polarity is a table of OFF rows, output 0), and a
// rising-edge .latch on clk per flip-flop, starting at 0 as zarb's
// simulation does.
#include <ostream>

#include "netlist/writers.h"

namespace netlist {

using design::Kind;
using design::Variable;

namespace {

// The D net of a flip-flop: "q$next", "st$next[0]".
std::string next_net(const Netlist& n, std::size_t i) {
    const Signal& s = n.names.signals[static_cast<std::size_t>(n.names.signal_of[i])];
    const Variable& v = n.design.variables[i];
    return s.bus ? s.name + "$next[" + std::to_string(v.index) + "]" : s.name + "$next";
}

void write_list(std::ostream& out, const char* keyword, const std::vector<std::string>& names) {
    out << keyword;
    std::size_t col = std::char_traits<char>::length(keyword);
    for (const std::string& s : names) {
        if (col + 1 + s.size() > 78) {
            out << " \\\n ";
            col = 1;
        }
        out << ' ' << s;
        col += 1 + s.size();
    }
    out << '\n';
}

void write_table(std::ostream& out, const Netlist& n, const design::Function& f, const std::string& net) {
    std::vector<std::string> ins;
    for (int k : f.support)
        ins.push_back(n.names.ref[static_cast<std::size_t>(n.design.by_number[static_cast<std::size_t>(k)])]);
    ins.push_back(net);
    write_list(out, ".names", ins);
    // A negative cover lists the OFF rows; with no input left, its one
    // universal row means constant 0 (no row) and no row constant 1.
    if (f.support.empty()) {
        bool one = f.negative ? f.cover.empty() : !f.cover.empty();
        if (one) out << "1\n";
        return;
    }
    const char value = f.negative ? '0' : '1';
    for (const design::Cube& c : f.cover) {
        for (int k : f.support) out << (!c.has(k) ? '-' : c.positive(k) ? '1' : '0');
        out << ' ' << value << '\n';
    }
}

}  // namespace

void write_blif(std::ostream& out, const Netlist& n) {
    const design::Design& d = n.design;
    out << "# " << n.names.module << ": written by zarb from " << n.source << "\n";
    out << ".model " << n.names.module << '\n';
    std::vector<std::string> inputs, outputs;
    if (n.has_ff) inputs.push_back("clk");
    for (std::size_t i = 0; i < d.variables.size(); ++i) {
        const Kind k = d.variables[i].kind;
        if (k == Kind::Input) inputs.push_back(n.names.ref[i]);
        if (k == Kind::Output || k == Kind::FlipFlop) outputs.push_back(n.names.ref[i]);
    }
    write_list(out, ".inputs", inputs);
    write_list(out, ".outputs", outputs);
    for (int i : n.node_order) write_table(out, n, d.variables[static_cast<std::size_t>(i)].function,
                                           n.names.ref[static_cast<std::size_t>(i)]);
    for (std::size_t i = 0; i < d.variables.size(); ++i) {
        const Variable& v = d.variables[i];
        if (v.kind == Kind::Output) write_table(out, n, v.function, n.names.ref[i]);
        if (v.kind == Kind::FlipFlop) {
            out << ".latch " << next_net(n, i) << ' ' << n.names.ref[i] << " re clk 0\n";
            write_table(out, n, v.function, next_net(n, i));
        }
    }
    out << ".end\n";
}

}  // namespace netlist
