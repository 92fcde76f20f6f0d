// Random designs for the tests of the netlists.
#pragma once
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Random designs: inputs, nodes that read inputs, flip-flops and earlier
// nodes, flip-flops and outputs over all of them, some values with
// don't-care points, some minimized, some in negative polarity, and a
// simulation of random input values and clocks, some with the don't-care
// check on.
inline std::string generated_source(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int ni = 3 + pick(4), nn = pick(3), nf = pick(3), no = 1 + pick(3);
    std::ostringstream s;
    s << "inp a[" << ni << "];\n";
    if (nn) s << "node n[" << nn << "];\n";
    if (nf) s << "ff q[" << nf << "];\n";
    s << "out y[" << no << "], z;\nint k;\n";
    auto expr = [&](int nodes) {
        std::vector<std::string> vars;
        for (int i = 0; i < ni; ++i) vars.push_back("a[" + std::to_string(i) + "]");
        for (int i = 0; i < nodes; ++i) vars.push_back("n[" + std::to_string(i) + "]");
        for (int i = 0; i < nf; ++i) vars.push_back("q[" + std::to_string(i) + "]");
        std::string e;
        const int terms = 1 + pick(3);
        const char* ops[] = {" | ", " ^ ", " | "};
        for (int t = 0; t < terms; ++t) {
            if (t) e += ops[pick(3)];
            e += "(";
            const int lits = 1 + pick(3);
            for (int l = 0; l < lits; ++l) e += (l ? " & " : "") + std::string(pick(2) ? "!" : "") + vars[pick(static_cast<int>(vars.size()))];
            e += ")";
        }
        return e;
    };
    for (int i = 0; i < nn; ++i) s << "n[" << i << "] = " << expr(i) << ";\n";
    for (int i = 0; i < nf; ++i) s << "q[" << i << "]:d = " << expr(nn) << ";\n";
    for (int i = 0; i < no; ++i) {
        if (pick(3) == 0)
            s << ".if (a[" << pick(ni) << "]) y[" << i << "] = " << expr(nn) << ";\n";
        else
            s << "y[" << i << "] = " << expr(nn) << ";\n";
        if (pick(2)) s << "minimize(y[" << i << "]);\n";
    }
    s << "z = " << expr(nn) << ";\n";
    if (pick(4) == 0) s << "setparam default_polarity \"neg\";\n";
    // With the check on, don't-care values are found and not compared.
    if (pick(3) == 0) s << "setparam check_sim_dc yes;\n";
    for (int step = 0; step < 6; ++step) {
        s << "values(";
        for (int i = 0; i < ni; ++i) s << (i ? ", " : "") << "a[" << i << "] = " << pick(2);
        s << ");\n";
        if (pick(2)) s << (nf && pick(2) ? "clockff(q);\n" : "clockff();\n");
        if (pick(3) == 0) s << "k = eval(z);\n";
    }
    s << "end;\n";
    return s.str();
}
