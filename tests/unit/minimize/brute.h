// Exhaustive answers for functions of up to 6 variables, independent of the
// minimizer: a function is a set of points (bit m of a 64-bit mask is the
// point whose variable k has the value of bit k of m), a cube is its care
// and value bits over the variables 0..n-1.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace brute {

using Mask = std::uint64_t;

struct Cube {
    unsigned care;
    unsigned value;
    Mask points;
    int literals;
    bool operator==(const Cube& o) const { return care == o.care && value == o.value; }
    bool operator<(const Cube& o) const { return care != o.care ? care < o.care : value < o.value; }
};

inline Mask all_points(int n) { return n == 6 ? ~Mask{0} : (Mask{1} << (1u << n)) - 1; }

inline Mask cube_points(int n, unsigned care, unsigned value) {
    Mask m = 0;
    for (unsigned p = 0; p < (1u << n); ++p)
        if (((p ^ value) & care) == 0) m |= Mask{1} << p;
    return m;
}

// Every cube over n variables.
inline std::vector<Cube> all_cubes(int n) {
    std::vector<Cube> v;
    for (unsigned care = 0; care < (1u << n); ++care)
        for (unsigned value = 0; value < (1u << n); ++value)
            if ((value & ~care) == 0)
                v.push_back(Cube{care, value, cube_points(n, care, value), std::popcount(care)});
    return v;
}

// The prime implicants of the point set `f`: cubes inside f that no larger
// cube inside f contains.
inline std::vector<Cube> primes(int n, Mask f) {
    std::vector<Cube> p;
    for (const Cube& c : all_cubes(n)) {
        if (!c.points || (c.points & ~f)) continue;
        bool prime = true;
        for (unsigned bits = c.care; bits && prime; bits &= bits - 1) {
            const unsigned b = bits & (~bits + 1);
            if ((cube_points(n, c.care & ~b, c.value & ~b) & ~f) == 0) prime = false;
        }
        if (prime) p.push_back(c);
    }
    std::sort(p.begin(), p.end());
    return p;
}

struct Cost {
    int terms;
    int literals;
    bool operator==(const Cost&) const = default;
};

// The fewest terms and, among covers of that many terms, the fewest
// literals for a cover of `on` inside on + dc. Branch and bound over the
// primes that cover an uncovered point with the fewest candidates.
inline Cost minimum(int n, Mask on, Mask dc) {
    std::vector<Cube> ps;
    for (const Cube& c : primes(n, on | dc))
        if (c.points & on) ps.push_back(c);
    Cost best{1 << 20, 1 << 20};
    auto search = [&](auto& self, Mask left, int terms, int lits) -> void {
        if (!left) {
            if (terms < best.terms || (terms == best.terms && lits < best.literals)) best = Cost{terms, lits};
            return;
        }
        if (terms + 1 > best.terms || (terms + 1 == best.terms && lits >= best.literals)) return;
        int pick = -1;
        int fewest = 1 << 20;
        for (Mask m = left; m; m &= m - 1) {
            const Mask pt = m & (~m + 1);
            int k = 0;
            for (const Cube& c : ps) k += (c.points & pt) != 0;
            if (k < fewest) {
                fewest = k;
                pick = std::countr_zero(m);
            }
        }
        const Mask pt = Mask{1} << pick;
        for (const Cube& c : ps)
            if (c.points & pt) self(self, left & ~c.points, terms + 1, lits + c.literals);
    };
    search(search, on, 0, 0);
    if (!on) best = Cost{0, 0};
    return best;
}

}  // namespace brute
