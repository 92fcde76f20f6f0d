// From a PLA as read to the minimizer's ON, DC and OFF covers, and from
// its result to the PLA that is written.
#pragma once
#include <string>
#include "extmin/minimize.h"
#include "extmin/pla.h"

namespace extmin {

struct Solution {
    Block* f = nullptr;       // the minimized cover
    int type = TYPE_F;        // the type written
    Block* second = nullptr;  // DC terms (fd) or OFF terms (fr) written too
};

// Minimizes the function of p.  False (with a message in err) when a set
// the type leaves implicit is too large to build.
bool minimize_pla(const Pla& p, const Options& opt, Stats& st, Solution& out, std::string& err);
void solution_free(Solution& s);

}  // namespace extmin
