// Wide random functions for the tests and the benchmark of the default
// mode's bound of work, and the cover that one pass of expansion and
// irredundancy makes of them (the least that the minimizer must reach).
#pragma once
#include <random>
#include <string>
#include <vector>
#include "extmin/minimize.h"
#include "extmin/pla.h"

namespace wide {

// A random fd function as wide as those whose cofactors split without end:
// 40 to 70 inputs, 100 to 200 terms, one to four outputs.
inline std::string random_pla(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int ni = pick(40, 70), no = pick(1, 4), nt = pick(100, 200);
    const double dash = std::vector<double>{0.3, 0.5, 0.7, 0.8, 0.9}[static_cast<std::size_t>(pick(0, 4))];
    // The output characters drawn from: ON, don't care and not ON in
    // several proportions.
    const std::string outs = std::vector<std::string>{"1-0", "11-0", "1--0", "1000"}[static_cast<std::size_t>(pick(0, 3))];
    std::uniform_real_distribution<double> u(0, 1);
    std::string s = ".i " + std::to_string(ni) + "\n.o " + std::to_string(no) + "\n.type fd\n";
    for (int t = 0; t < nt; ++t) {
        for (int p = 0; p < ni; ++p) s += u(rng) < dash ? '-' : "01"[pick(0, 1)];
        s += ' ';
        std::string out;
        for (int q = 0; q < no; ++q) out += outs[static_cast<std::size_t>(pick(0, static_cast<int>(outs.size()) - 1))];
        if (out.find('1') == std::string::npos) out[0] = '1';
        s += out + "\n";
    }
    return s + ".e\n";
}

// One pass of expansion (by containment in ON u DC) and irredundancy: the
// cover that the minimizer must at least reach.
inline long one_pass_terms(const char* file) {
    extmin::Pla p;
    std::string err;
    if (!extmin::pla_read_file(file, p, err)) return -1;
    logic::Block* e = extmin::expand(p.on, nullptr, p.dc, true);
    logic::Block* i = extmin::irredundant(e, p.dc);
    const long n = logic::list_count(i);
    logic::list_free(e);
    logic::list_free(i);
    extmin::pla_free(p);
    return n;
}

}  // namespace wide
