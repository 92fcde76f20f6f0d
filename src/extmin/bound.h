// A lower bound on the number of terms of any cover: points of ON of which
// no two lie in one implicant need a term each.
#pragma once
#include "extmin/mcube.h"

namespace extmin {

// The size of a set of ON points (of ON u DC given as on and dc) of which
// no two share an implicant (in single-output mode no two share a term of
// one output).  The points are taken from the terms of `cover` (a point
// that only that term covers) and of `on`; at most `checks` pairs are
// compared.  Never above the number of terms of a smallest cover.
long cover_lower_bound(const Block* on, const Block* dc, const Block* cover, bool single, long checks);

// The greedy choice of nodes 0 .. n-1 of which no two are adjacent: the
// open node adjacent to the fewest open nodes (the first of them) joins, and
// it and its neighbours leave.  `degree` holds each node's neighbours at the
// start; in[a] is set for every node chosen.  Returns how many.
template <class Adjacent>
long greedy_apart(std::size_t n, Adjacent adjacent, Vec<long> degree, Vec<char>& in) {
    Vec<char> open(n, 1);
    in.assign(n, 0);
    long chosen = 0;
    for (;;) {
        std::size_t pick = n;
        for (std::size_t a = 0; a < n; ++a)
            if (open[a] && (pick == n || degree[a] < degree[pick])) pick = a;
        if (pick == n) break;
        ++chosen;
        in[pick] = 1;
        open[pick] = 0;
        Vec<std::size_t> gone;
        for (std::size_t b = 0; b < n; ++b)
            if (open[b] && adjacent(pick, b)) gone.push_back(b);
        for (std::size_t g : gone) open[g] = 0;
        for (std::size_t g : gone)
            for (std::size_t b = 0; b < n; ++b)
                if (open[b] && adjacent(g, b)) --degree[b];
    }
    return chosen;
}

}  // namespace extmin
