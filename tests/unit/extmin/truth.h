// The tests' own reading of PLA text as truth tables: every point of every
// output is '1', '0' or '-' (don't care), computed by enumeration from the
// term lines, independently of extmin's reader and minimizer.
#pragma once
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace et {

struct Term {
    std::string in, out;
};

struct Truth {
    int ni = 0, no = 0;
    std::vector<char> val;  // val[j << ni | m]
    char at(int j, unsigned m) const { return val[(static_cast<std::size_t>(j) << ni) | m]; }
};

// The term lines of PLA text (header lines and comments skipped; a term may
// go on over several lines).
inline std::vector<Term> terms_of(const std::string& text, int ni, int no, std::string* type) {
    std::vector<Term> ts;
    std::istringstream in(text);
    std::string line, chars;
    while (std::getline(in, line)) {
        if (line.rfind(".type", 0) == 0 && type) *type = line.substr(6);
        if (line.empty() || line[0] == '.' || line[0] == '#') continue;
        for (char ch : line)
            if (ch != ' ' && ch != '\t') chars += ch;
        if (static_cast<int>(chars.size()) >= ni + no) {
            ts.push_back(Term{chars.substr(0, static_cast<std::size_t>(ni)),
                              chars.substr(static_cast<std::size_t>(ni))});
            chars.clear();
        }
    }
    return ts;
}

// Character p of the input part belongs to input ni-1-p; point m has input
// i at bit i.  Likewise output character q is output no-1-q.
inline bool term_has_point(const Term& t, int ni, unsigned m) {
    for (int p = 0; p < ni; ++p) {
        const char ch = t.in[static_cast<std::size_t>(p)];
        const bool bit = (m >> (ni - 1 - p)) & 1u;
        if ((ch == '1' && !bit) || (ch == '0' && bit)) return false;
    }
    return true;
}

inline Truth truth_of(const std::string& text, int ni, int no) {
    std::string type = "fd";
    std::vector<Term> ts = terms_of(text, ni, no, &type);
    const bool has_off = type == "fr" || type == "fdr";
    const bool has_dc = type == "fd" || type == "fdr";
    Truth t;
    t.ni = ni;
    t.no = no;
    const std::size_t pts = std::size_t{1} << ni;
    std::vector<char> on(pts * static_cast<std::size_t>(no), 0), off = on, dc = on;
    for (const Term& x : ts)
        for (unsigned m = 0; m < pts; ++m) {
            if (!term_has_point(x, ni, m)) continue;
            for (int q = 0; q < no; ++q) {
                const std::size_t k = (static_cast<std::size_t>(no - 1 - q) << ni) | m;
                const char ch = x.out[static_cast<std::size_t>(q)];
                if (ch == '1' || ch == '4') on[k] = 1;
                if (ch == '0' && has_off) off[k] = 1;
                if ((ch == '-' || ch == '2') && has_dc) dc[k] = 1;
            }
        }
    t.val.resize(on.size());
    for (std::size_t k = 0; k < on.size(); ++k) {
        if (dc[k])
            t.val[k] = '-';
        else if (on[k])
            t.val[k] = '1';
        else if (has_off)
            t.val[k] = off[k] ? '0' : '-';
        else
            t.val[k] = '0';
    }
    return t;
}

// A random function as PLA text of the given type: one line per point
// that the type must name (points of an output that are '-' are left out
// of an fr file and written with '-' in an fd file).
inline std::string random_pla(std::mt19937& rng, int ni, int no, const std::string& type, double p_one,
                              double p_dc) {
    std::uniform_real_distribution<double> u(0, 1);
    std::ostringstream s;
    s << ".i " << ni << "\n.o " << no << "\n.type " << type << "\n";
    const unsigned pts = 1u << ni;
    for (unsigned m = 0; m < pts; ++m) {
        std::string in, out;
        for (int p = 0; p < ni; ++p) in += ((m >> (ni - 1 - p)) & 1u) ? '1' : '0';
        bool any = false;
        for (int q = 0; q < no; ++q) {
            const double r = u(rng);
            char ch = r < p_one ? '1' : r < p_one + p_dc ? '-' : '0';
            if (type == "f" && ch == '-') ch = '0';
            if (type == "fr" && ch == '-') ch = '~';
            out += ch;
            if (ch == '1' || (ch == '0' && type == "fr") || (ch == '-' && type == "fd")) any = true;
        }
        if (any) s << in << ' ' << out << '\n';
    }
    s << ".e\n";
    return s.str();
}

}  // namespace et
