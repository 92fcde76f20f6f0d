// From a PLA as read to the minimizer's ON, DC and OFF covers, and from
// its result to the PLA that is written.
#pragma once
#include <string>
#include "extmin/minimize.h"
#include "extmin/pla.h"

namespace extmin {

struct Solution {
    Block* f = nullptr;    // the minimized cover
    int type = TYPE_F;     // the type written
    Block* dc = nullptr;   // don't-care terms written too (fd, fdr)
    Block* off = nullptr;  // OFF terms written too (fr, fdr)
};

// The type written by the hand-off: fr with the OFF terms when the input
// gave them (fr, fdr), fd with the don't-care terms when an fd input had
// any, else f.
constexpr int TYPE_AS_INPUT = 0;

// Minimizes the function of p and readies the terms of the type `write`
// (TYPE_F, TYPE_FD, TYPE_FR, TYPE_FDR or TYPE_AS_INPUT).  False (with a
// message in err) when a set the type leaves implicit is too large to
// build.
bool minimize_pla(const Pla& p, const Options& opt, Stats& st, Solution& out, std::string& err,
                  int write = TYPE_F);
void solution_free(Solution& s);

}  // namespace extmin
