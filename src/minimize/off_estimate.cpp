// How many cubes the complement of a cover takes, counted without building
// it, so that a cover whose OFF-set cannot be held is recognised before
// the level-1 path asks for it. The count follows Shannon's expansion:
// parts on disjoint variables multiply, a split on a variable adds its two
// cofactors; it stops as soon as it passes the limit.
#include <bit>
#include <vector>

#include "minimize/minimize.h"

namespace minimize {

namespace {

struct Cube {
    std::vector<Word> value;
    std::vector<Word> care;
};

using Cover = std::vector<Cube>;

bool share_variable(const Cube& a, const Cube& b) {
    for (std::size_t w = 0; w < a.care.size(); ++w)
        if (a.care[w] & b.care[w]) return true;
    return false;
}

// The cubes of f grouped into parts no two of which share a variable.
std::vector<Cover> disjoint_parts(const Cover& f) {
    std::vector<int> part(f.size(), -1);
    int parts = 0;
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (part[i] >= 0) continue;
        part[i] = parts;
        stack.assign(1, i);
        while (!stack.empty()) {
            const std::size_t k = stack.back();
            stack.pop_back();
            for (std::size_t j = 0; j < f.size(); ++j)
                if (part[j] < 0 && share_variable(f[k], f[j])) {
                    part[j] = parts;
                    stack.push_back(j);
                }
        }
        ++parts;
    }
    std::vector<Cover> out(static_cast<std::size_t>(parts));
    for (std::size_t i = 0; i < f.size(); ++i) out[static_cast<std::size_t>(part[i])].push_back(f[i]);
    return out;
}

// The cubes of the complement of f, or more than limit when it has more.
long complement_cubes(const Cover& f, long limit) {
    if (f.empty()) return 1;
    for (const Cube& c : f) {
        bool universal = true;
        for (Word w : c.care) universal = universal && w == 0;
        if (universal) return 0;
    }
    if (f.size() == 1) {
        long n = 0;
        for (Word w : f[0].care) n += std::popcount(w);
        return n;
    }
    const std::vector<Cover> parts = disjoint_parts(f);
    if (parts.size() > 1) {
        long product = 1;
        for (const Cover& p : parts) {
            const long n = complement_cubes(p, limit);
            if (n == 0) return 0;
            if (n > limit || product > limit / n) return limit + 1;
            product *= n;
        }
        return product;
    }
    // Split on the variable in most cubes.
    const std::size_t words = f[0].care.size();
    int best_count = -1;
    std::size_t best_word = 0;
    Word best_bit = 0;
    for (std::size_t w = 0; w < words; ++w) {
        Word seen = 0;
        for (const Cube& c : f) seen |= c.care[w];
        for (Word bits = seen; bits; bits &= bits - 1) {
            const Word bit = bits & (~bits + 1);
            int n = 0;
            for (const Cube& c : f) n += (c.care[w] & bit) != 0;
            if (n > best_count) {
                best_count = n;
                best_word = w;
                best_bit = bit;
            }
        }
    }
    long total = 0;
    for (int side = 0; side < 2; ++side) {
        Cover cof;
        for (const Cube& c : f) {
            if (c.care[best_word] & best_bit) {
                const bool positive = (c.value[best_word] & best_bit) != 0;
                if (positive != (side == 1)) continue;
                Cube d = c;
                d.care[best_word] &= ~best_bit;
                d.value[best_word] &= ~best_bit;
                cof.push_back(d);
            } else {
                cof.push_back(c);
            }
        }
        total += complement_cubes(cof, limit - total);
        if (total > limit) return limit + 1;
    }
    return total;
}

}  // namespace

bool complement_exceeds(const Block* list, long limit) {
    const int words = logic::nwords;
    Cover f;
    for (const Block* b = list; b; b = b->next)
        for (Word i = 0; i < b->count; ++i) {
            Cube c;
            c.value.assign(b->value + i * words, b->value + (i + 1) * words);
            c.care.assign(b->care + i * words, b->care + (i + 1) * words);
            for (int w = 0; w < words; ++w) c.value[static_cast<std::size_t>(w)] &= c.care[static_cast<std::size_t>(w)];
            f.push_back(std::move(c));
        }
    return complement_cubes(f, limit) > limit;
}

}  // namespace minimize
