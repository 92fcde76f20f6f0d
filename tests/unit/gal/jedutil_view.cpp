// Running jedutil and reading its equations.
#include "jedutil_view.h"

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace galtest {

// Words are split at white space only, so operators must stand apart from names. "i2 & /rf18 + i3"
// gives the terms {i2 true, rf18 false} and {i3 true}.
Sop parse_sop(const std::string& text) {
    Sop s;
    Term t;
    std::istringstream in(text);
    std::string w;
    bool any = false;
    while (in >> w) {
        if (w == "|" || w == "+") {
            s.push_back(t);
            t.clear();
        } else if (w != "&" && w != ";") {
            const bool neg = w[0] == '!' || w[0] == '/';
            t.push_back({neg ? w.substr(1) : w, !neg});
            any = true;
        }
    }
    // Blank text must give an empty sum: one empty term would make eval_sop true everywhere.
    if (any) s.push_back(t);
    return s;
}

// An empty sum is false, and a name missing from v makes at() throw when it is reached.
bool eval_sop(const Sop& s, const std::map<std::string, bool>& v) {
    for (const Term& t : s) {
        bool all = true;
        for (const auto& [name, pos] : t) all = all && v.at(name) == pos;
        if (all) return true;
    }
    return false;
}

bool jedutil_installed() { return std::system("command -v jedutil >/dev/null 2>&1") == 0; }

int jedutil_view(const std::string& file, const std::string& device, std::string& out) {
    const std::string cmd = "jedutil -view '" + file + "' " + device + " >'" + file + ".view' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(file + ".view");
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    // A run that did not exit normally gives -1, which no exit status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<int, Decoded> jedutil_equations(const std::string& view) {
    std::map<int, Decoded> decoded;
    const std::size_t from = view.find("Equations:");
    if (from == std::string::npos) return decoded;
    std::istringstream in(view.substr(from));
    std::string l, rhs;
    int pin = 0;
    bool low = false;
    // Stores the open statement under its pin; pin 0 means that none is open.
    auto flush = [&] {
        if (pin) decoded[pin] = {low, parse_sop(rhs)};
        pin = 0;
    };
    while (std::getline(in, l)) {
        const bool slash = !l.empty() && l[0] == '/';
        const std::size_t at = slash ? 1 : 0;
        // Index of the first pin digit, 0 for other lines: "/rf18 := ..." gives 3, "o12 = ..."
        // gives 1.
        const std::size_t digits = l.compare(at, 2, "rf") == 0  ? at + 2
                                   : l.compare(at, 1, "o") == 0 ? at + 1
                                                                : 0;
        const std::size_t assign = l.find('=');
        if (digits && assign != std::string::npos && digits < l.size() &&
            std::isdigit(static_cast<unsigned char>(l[digits])) && l.find('.') == std::string::npos) {
            flush();
            low = slash;
            pin = std::stoi(l.substr(digits));
            // Taking the text after '=' serves both "=" and ":=".
            rhs = l.substr(assign + 1);
        } else if (pin && !l.empty() && l[0] == ' ') {
            rhs += " " + l;
        } else {
            flush();
        }
    }
    // The last statement has no following line to close it.
    flush();
    return decoded;
}

}  // namespace galtest
