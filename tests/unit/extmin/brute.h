// The fewest terms of any cover of a small function, by brute force, for
// judging what the minimizer proves.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>
#include "truth.h"

namespace et {

// The fewest terms of any cover, by brute force: every input cube with
// every output it may feed (in single-output mode one output a term), and
// a search of covers of growing size.
struct BruteCover {
    std::vector<std::vector<int>> covers;  // for each candidate, the ON points it holds
    std::vector<std::vector<int>> by_point;
    int npoints = 0;
    std::size_t largest = 0;  // points of the largest candidate

    BruteCover(const Truth& f, bool single) {
        std::vector<int> id(f.val.size(), -1);
        for (std::size_t k = 0; k < f.val.size(); ++k)
            if (f.val[k] == '1') id[k] = npoints++;
        by_point.resize(static_cast<std::size_t>(npoints));
        int cubes = 1;
        for (int x = 0; x < f.ni; ++x) cubes *= 3;
        for (int code = 0; code < cubes; ++code) {
            // Input x is 0, 1 or free by the digits of code in base 3.
            std::vector<unsigned> pts;
            for (unsigned m = 0; m < (1u << f.ni); ++m) {
                bool in = true;
                for (int x = 0, c = code; x < f.ni; ++x, c /= 3)
                    if (c % 3 < 2 && ((m >> x) & 1u) != static_cast<unsigned>(c % 3)) in = false;
                if (in) pts.push_back(m);
            }
            std::vector<int> outs;
            for (int j = 0; j < f.no; ++j) {
                bool ok = true;
                for (unsigned m : pts) ok = ok && f.at(j, m) != '0';
                if (ok) outs.push_back(j);
            }
            auto add = [&](const std::vector<int>& js) {
                std::vector<int> held;
                for (int j : js)
                    for (unsigned m : pts) {
                        const int k = id[(static_cast<std::size_t>(j) << f.ni) | m];
                        if (k >= 0) held.push_back(k);
                    }
                if (held.empty()) return;
                for (int k : held) by_point[static_cast<std::size_t>(k)].push_back(static_cast<int>(covers.size()));
                largest = std::max(largest, held.size());
                covers.push_back(held);
            };
            if (single)
                for (int j : outs) add({j});
            else
                add(outs);
        }
        keep_largest();
    }
    // A candidate whose points another holds too is never needed (the other
    // takes its place in any cover): only the largest stay.
    void keep_largest() {
        const std::size_t nw = static_cast<std::size_t>(npoints + 63) / 64;
        std::vector<std::vector<std::uint64_t>> bits(covers.size(), std::vector<std::uint64_t>(nw, 0));
        for (std::size_t i = 0; i < covers.size(); ++i)
            for (int k : covers[i]) bits[i][static_cast<std::size_t>(k) / 64] |= std::uint64_t{1} << (k % 64);
        auto within = [&](std::size_t a, std::size_t b) {
            for (std::size_t w = 0; w < nw; ++w)
                if (bits[a][w] & ~bits[b][w]) return false;
            return true;
        };
        std::vector<std::vector<int>> kept;
        for (std::size_t a = 0; a < covers.size(); ++a) {
            bool dominated = false;
            for (std::size_t b = 0; b < covers.size() && !dominated; ++b)
                dominated = b != a && within(a, b) && (!within(b, a) || b < a);
            if (!dominated) kept.push_back(covers[a]);
        }
        covers.swap(kept);
        by_point.assign(static_cast<std::size_t>(npoints), {});
        largest = 0;
        for (std::size_t i = 0; i < covers.size(); ++i) {
            for (int k : covers[i]) by_point[static_cast<std::size_t>(k)].push_back(static_cast<int>(i));
            largest = std::max(largest, covers[i].size());
        }
    }
    // Can `left` more candidates cover every point not yet in `held`?
    bool search(std::vector<int>& held, int left) const {
        int pick = -1, open = 0;
        for (int k = 0; k < npoints; ++k)
            if (!held[static_cast<std::size_t>(k)]) {
                ++open;
                if (pick < 0 || by_point[static_cast<std::size_t>(k)].size() < by_point[static_cast<std::size_t>(pick)].size())
                    pick = k;
            }
        if (pick < 0) return true;
        if (left == 0 || static_cast<std::size_t>(open) > static_cast<std::size_t>(left) * largest) return false;
        for (int cand : by_point[static_cast<std::size_t>(pick)]) {
            for (int k : covers[static_cast<std::size_t>(cand)]) ++held[static_cast<std::size_t>(k)];
            const bool ok = search(held, left - 1);
            for (int k : covers[static_cast<std::size_t>(cand)]) --held[static_cast<std::size_t>(k)];
            if (ok) return true;
        }
        return false;
    }
    int minimum() const {
        std::vector<int> held(static_cast<std::size_t>(npoints), 0);
        int n = 0;
        while (!search(held, n)) ++n;
        return n;
    }
};

}  // namespace et
