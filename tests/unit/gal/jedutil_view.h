// MAME's jedutil as an outside judge: running "jedutil -view" on a map and
// reading the equations it prints, as sums of products over its pin names
// (iN, oN, rfN; a 22V10 register's rfN is its raw feedback, /Q).
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace galtest {

using Term = std::vector<std::pair<std::string, bool>>;  // (name, positive)
using Sop = std::vector<Term>;

// "a & !b | c" (zarb) or "i2 & /rf18 + i3" (jedutil).
Sop parse_sop(const std::string& text);
bool eval_sop(const Sop& s, const std::map<std::string, bool>& values);

bool jedutil_installed();
// Runs jedutil -view on the file; its exit status, its output in `out`.
int jedutil_view(const std::string& file, const std::string& device, std::string& out);

struct Decoded {
    bool active_low;
    Sop sum;  // empty for a constant: jedutil prints true and false alike
};
// The output statements "[/]oN = ..." and "[/]rfN := ..." by pin.
std::map<int, Decoded> jedutil_equations(const std::string& view);

}  // namespace galtest
