// Legal names and buses.
#include "netlist/names.h"

#include <map>
#include <set>

namespace netlist {

namespace {

// Verilog-2005 and SystemVerilog keywords: a simulator or linter may read
// the file in either language.
const std::set<std::string>& reserved_words() {
    // Built on the first call and shared by later ones. The lookup is case-sensitive, so "reg" is
    // found and "Reg" is not.
    static const std::set<std::string> words = {
        "accept_on", "alias", "always", "always_comb", "always_ff", "always_latch", "and", "assert",
        "assign", "assume", "automatic", "before", "begin", "bind", "bins", "binsof", "bit", "break",
        "buf", "bufif0", "bufif1", "byte", "case", "casex", "casez", "cell", "chandle", "checker",
        "class", "clocking", "cmos", "config", "const", "constraint", "context", "continue", "cover",
        "covergroup", "coverpoint", "cross", "deassign", "default", "defparam", "design", "disable",
        "dist", "do", "edge", "else", "end", "endcase", "endchecker", "endclass", "endclocking",
        "endconfig", "endfunction", "endgenerate", "endgroup", "endinterface", "endmodule",
        "endpackage", "endprimitive", "endprogram", "endproperty", "endspecify", "endsequence",
        "endtable", "endtask", "enum", "event", "eventually", "expect", "export", "extends", "extern",
        "final", "first_match", "for", "force", "foreach", "forever", "fork", "forkjoin", "function",
        "generate", "genvar", "global", "highz0", "highz1", "if", "iff", "ifnone", "ignore_bins",
        "illegal_bins", "implements", "implies", "import", "incdir", "include", "initial", "inout",
        "input", "inside", "instance", "int", "integer", "interconnect", "interface", "intersect",
        "join", "join_any", "join_none", "large", "let", "liblist", "library", "local", "localparam",
        "logic", "longint", "macromodule", "matches", "medium", "modport", "module", "nand",
        "negedge", "nettype", "new", "nexttime", "nmos", "nor", "noshowcancelled", "not", "notif0",
        "notif1", "null", "or", "output", "package", "packed", "parameter", "pmos", "posedge",
        "primitive", "priority", "program", "property", "protected", "pull0", "pull1", "pulldown",
        "pullup", "pulsestyle_ondetect", "pulsestyle_onevent", "pure", "rand", "randc", "randcase",
        "randsequence", "rcmos", "real", "realtime", "ref", "reg", "reject_on", "release", "repeat",
        "restrict", "return", "rnmos", "rpmos", "rtran", "rtranif0", "rtranif1", "s_always",
        "s_eventually", "s_nexttime", "s_until", "s_until_with", "scalared", "sequence", "shortint",
        "shortreal", "showcancelled", "signed", "small", "soft", "solve", "specify", "specparam",
        "static", "string", "strong", "strong0", "strong1", "struct", "super", "supply0", "supply1",
        "sync_accept_on", "sync_reject_on", "table", "tagged", "task", "this", "throughout", "time",
        "timeprecision", "timeunit", "tran", "tranif0", "tranif1", "tri", "tri0", "tri1", "triand",
        "trior", "trireg", "type", "typedef", "union", "unique", "unique0", "unsigned", "until",
        "until_with", "untyped", "use", "uwire", "var", "vectored", "virtual", "void", "wait",
        "wait_order", "wand", "weak", "weak0", "weak1", "while", "wildcard", "wire", "with", "within",
        "wor", "xnor", "xor",
        // The clock port.
        "clk"};
    return words;
}

// Explicit ranges keep the test independent of the locale and of whether char is signed: a byte
// outside ASCII matches none of them.
bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Different raw names can give the same result, "a.b" and "a-b" both becoming "a_b", so the caller
// has to settle clashes. A result passed in again comes back unchanged, which is what lets
// make_names test legality by comparing a name with its own legal form.
std::string legal_identifier(const std::string& raw) {
    std::string s = raw;
    for (char& c : s)
        if (!word_char(c)) c = '_';
    // An empty name becomes "n_", so the result is never empty; "3-x" has become "3_x" by now and
    // ends as "n_3_x".
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) s = "n_" + s;
    // Tested after the replacement, because that can itself produce a keyword: "always-comb" turns
    // into "always_comb" and leaves as "always_comb_".
    if (reserved_words().count(s)) s += '_';
    return s;
}

// Groups the variables into signals first, then names the signals, and builds the per-variable
// references last, since these need the final names.
Names make_names(const design::Design& d) {
    Names n;
    n.module = legal_identifier(d.source_name.empty() ? "design" : d.source_name);
    n.ref.resize(d.variables.size());
    n.signal_of.assign(d.variables.size(), -1);
    // The signals: a scalar per variable, a bus per array.
    std::vector<std::string> raw;
    std::map<std::string, int> bus_of;   // declared array name -> signal
    for (std::size_t i = 0; i < d.variables.size(); ++i) {
        const design::Variable& v = d.variables[i];
        int at;
        // Elements of one array find their bus by base name, so they need not be adjacent in the
        // variable list. A scalar, with a negative index, gets a signal of its own.
        if (v.index >= 0 && bus_of.count(v.base)) {
            at = bus_of[v.base];
        } else {
            at = static_cast<int>(n.signals.size());
            // A bus takes its kind from the first element met. The name stays empty until the
            // passes below fill it.
            n.signals.push_back(Signal{v.kind, "", v.index >= 0, {}});
            // Pushed together with the signal, so raw[k] belongs to n.signals[k].
            raw.push_back(v.base);
            if (v.index >= 0) bus_of[v.base] = at;
        }
        // Taken only after the push_back above, which may move the signals.
        Signal& s = n.signals[static_cast<std::size_t>(at)];
        const std::size_t e = v.index >= 0 ? static_cast<std::size_t>(v.index) : 0;
        // Elements may arrive in any order and leave gaps: if index 3 comes first, the size
        // becomes 4 and slots 0 to 2 hold -1 until their variables turn up.
        if (s.elements.size() <= e) s.elements.resize(e + 1, -1);
        s.elements[e] = static_cast<int>(i);
        n.signal_of[i] = at;
    }
    // Names that are legal already keep them; the others are made legal
    // and take a number when their legal form is taken.
    std::set<std::string> taken;
    // This pass must finish before any name is altered. With "a.b" ahead of "a_b", the second
    // still keeps "a_b" and the first becomes "a_b_2".
    for (std::size_t k = 0; k < raw.size(); ++k)
        if (legal_identifier(raw[k]) == raw[k]) {
            n.signals[k].name = raw[k];
            taken.insert(raw[k]);
        }
    for (std::size_t k = 0; k < raw.size(); ++k) {
        // An empty name marks a signal the first pass left alone; an empty raw name also lands
        // here, as its legal form is "n_".
        if (!n.signals[k].name.empty()) continue;
        const std::string base = legal_identifier(raw[k]);
        std::string name = base;
        // Each candidate is checked too, so a declared "a_b_2" pushes the next clash on to
        // "a_b_3".
        for (int m = 2; taken.count(name); ++m) name = base + "_" + std::to_string(m);
        taken.insert(name);
        n.signals[k].name = name;
    }
    for (std::size_t i = 0; i < d.variables.size(); ++i) {
        const Signal& s = n.signals[static_cast<std::size_t>(n.signal_of[i])];
        // The declared index is printed, which is also the position in the signal's elements:
        // index 0 of bus "st" gives "st[0]".
        n.ref[i] = s.bus ? s.name + "[" + std::to_string(d.variables[i].index) + "]" : s.name;
    }
    return n;
}

}  // namespace netlist
