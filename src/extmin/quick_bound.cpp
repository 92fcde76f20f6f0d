// The quick lower bound: essentials and pairwise incompatible points.
//
// A smallest cover may be taken prime, and then holds every essential
// prime.  The points chosen lie outside the essentials, and no implicant
// holds two of them, so the cover needs one more term for each.  Two points
// (x, j) and (y, k) lie in one implicant exactly when the smallest cube
// holding both (the inputs where x and y agree, the outputs j and k) meets
// no OFF term of j or of k.
#include "extmin/quick_bound.h"
#include "extmin/unate.h"

namespace extmin {

namespace {

constexpr std::size_t MAX_POINTS = 3000;

struct Point {
    Word v[MAXW];  // every input fixed
    int out;
};

}  // namespace

long quick_lower_bound(const Block* f, const Block* e, const Block* d, const Block* r, long checks) {
    Block* fl = logic::list_copy(f);
    Block* el = logic::list_copy(e);
    Vec<Cube> terms = cube_index(fl), ess = cube_index(el);
    // The OFF terms of every output.
    Block* rl = logic::list_copy(r);
    Vec<Cube> off = cube_index(rl);
    Vec<Vec<int>> off_of(static_cast<std::size_t>(no));
    for (std::size_t k = 0; k < off.size(); ++k)
        for (int j = 0; j < no; ++j)
            if (has_output(off[k].c, j)) off_of[static_cast<std::size_t>(j)].push_back(static_cast<int>(k));
    // A point of every term that is not essential (of the first MAX_POINTS
    // of them), where nothing else covers.
    Vec<Point> pts;
    for (std::size_t i = 0; i < terms.size() && pts.size() < MAX_POINTS; ++i) {
        const Cube& t = terms[i];
        bool essential = false;
        for (const Cube& x : ess)
            if (same_cube(t.v, t.c, x.v, x.c)) essential = true;
        if (essential) continue;
        logic::ListWriter w;
        for (std::size_t k = 0; k < terms.size(); ++k)
            if (k != i) put_cube(w, terms[k].v, terms[k].c);
        Block* others = w.finish();
        if (d) logic::list_append(others, d);
        Block* g = cofactor(others, t.v, t.c);
        logic::list_free(others);
        Witness wit{};
        const bool covered = tautology(g, &wit);
        logic::list_free(g);
        if (unate_bound_spent()) break;  // (no witness then)
        if (covered) continue;           // (not in an irredundant cover)
        Point p;
        for (int w2 = 0; w2 < win; ++w2) p.v[w2] = (wit.v[w2] & ~t.c[w2]) | (t.v[w2] & t.c[w2]);
        // Where nothing else meets the term the witness names output 0.
        p.out = wit.output;
        for (int j = 0; j < no && !has_output(t.c, p.out); ++j) p.out = j;
        pts.push_back(p);
    }
    // Which pairs share an implicant (within `checks` comparisons; beyond
    // them a pair counts as sharing one, which only lowers the bound).
    const std::size_t n = pts.size();
    Vec<char> shares(n * n, 0);
    Word sv[MAXW], sc[MAXW];
    const Word last = ni % 32 ? (Word{1} << (ni % 32)) - 1 : ~Word{0};
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b) {
            const Point& p = pts[a];
            const Point& q = pts[b];
            bool meets_off = false;
            if (--checks >= 0) {
                for (int w = 0; w < win; ++w) {
                    sc[w] = ~(p.v[w] ^ q.v[w]) & (w == win - 1 ? last : ~Word{0});
                    sv[w] = p.v[w] & sc[w];
                }
                for (int j : {p.out, q.out}) {
                    for (int k : off_of[static_cast<std::size_t>(j)]) {
                        const Cube& o = off[static_cast<std::size_t>(k)];
                        if (inputs_meet(o.v, o.c, sv, sc)) {
                            meets_off = true;
                            break;
                        }
                    }
                    if (meets_off || p.out == q.out) break;
                }
            }
            shares[a * n + b] = shares[b * n + a] = meets_off ? 0 : 1;
        }
    // Greedy: the point that shares an implicant with the fewest points
    // left joins, and those points leave.
    Vec<char> left(n, 1);
    Vec<int> degree(n, 0);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) degree[a] += shares[a * n + b];
    long chosen = 0;
    for (;;) {
        std::size_t best = n;
        for (std::size_t a = 0; a < n; ++a)
            if (left[a] && (best == n || degree[a] < degree[best])) best = a;
        if (best == n) break;
        ++chosen;
        left[best] = 0;
        for (std::size_t b = 0; b < n; ++b) {
            if (!left[b] || !shares[best * n + b]) continue;
            left[b] = 0;
            for (std::size_t c = 0; c < n; ++c)
                if (shares[b * n + c]) --degree[c];
        }
    }
    logic::list_free(fl);
    logic::list_free(el);
    logic::list_free(rl);
    return logic::list_count(e) + chosen;
}

}  // namespace extmin
