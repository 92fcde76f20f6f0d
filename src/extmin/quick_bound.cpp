// The quick lower bound: essentials and pairwise incompatible points.
//
// A smallest cover may be taken prime, and then holds every essential
// prime.  The points chosen lie outside the essentials, and no implicant
// holds two of them, so the cover needs one more term for each.  Two points
// (x, j) and (y, k) lie in one implicant exactly when the smallest cube
// holding both (the inputs where x and y agree, the outputs j and k) meets
// no OFF term of j or of k.
#include "extmin/quick_bound.h"
#include "extmin/bound.h"
#include <algorithm>
#include <cmath>
#include "extmin/unate.h"

namespace extmin {

namespace {

// At most this many points in all.  When one point per term leaves the
// bound short of its target, but by at most a third of the terms that are
// not essential, each term gives up to 2 * PARTS more: corners of the first
// PARTS parts of it that the others miss (from a complement of at most
// PART_BUDGET steps).
constexpr std::size_t MAX_POINTS = 1500;
constexpr int PARTS = 3;
constexpr long PART_BUDGET = 64;

struct Point {
    Word v[MAXW];  // every input fixed
    int out;
};

struct Bound {
    Vec<Cube> terms;        // the terms that are not essential
    const Block* all = nullptr;  // every term of the cover
    const Block* d = nullptr;
    Vec<Cube> off;
    Vec<Vec<int>> off_of;   // per output: its OFF terms
    long checks = 0;

    // The cofactor by (pv, pc) of the other terms of the cover than t and
    // of the don't-cares.
    Block* others_cofactor(const Cube& t, const Word* pv, const Word* pc) const {
        logic::ListWriter out;
        auto add = [&](const Word* v, const Word* c) {
            if (!cubes_meet(v, c, pv, pc)) return;
            const int off = static_cast<int>(out.slot()) * W;
            for (int w = 0; w < W; ++w) {
                out.tail->care[off + w] = c[w] & ~pc[w];
                out.tail->value[off + w] = v[w] & ~pc[w];
            }
        };
        for_cubes(all, [&](Word* v, Word* c) {
            if (!same_cube(v, c, t.v, t.c)) add(v, c);
        });
        if (d) for_cubes(d, [&](Word* v, Word* c) { add(v, c); });
        return out.finish();
    }

    // A point of t that the others miss: where their tautology test within
    // t fails.  False when there is none (or the test was cut short).
    bool witness_point(const Cube& t, Point& p) const {
        Block* g = others_cofactor(t, t.v, t.c);
        Witness wit{};
        const bool covered = tautology(g, &wit);
        logic::list_free(g);
        if (covered || unate_bound_spent()) return false;
        for (int k = 0; k < win; ++k) p.v[k] = (wit.v[k] & ~t.c[k]) | (t.v[k] & t.c[k]);
        // Where nothing else meets the term the witness names output 0.
        p.out = wit.output;
        for (int j = 0; j < no && !has_output(t.c, p.out); ++j) p.out = j;
        return true;
    }

    // Up to `per` more points of t that the others miss, for each output
    // of t a corner of each of the first parts they miss (free inputs 0,
    // then 1).
    void corner_points(const Cube& t, std::size_t per, Vec<Point>& pts) const {
        std::size_t got = 0;
        for (int j = 0; j < no && got < per; ++j) {
            if (!has_output(t.c, j)) continue;
            Word qv[MAXW], qc[MAXW];
            copy_cube_for_output(qv, qc, t.v, t.c, j);
            Block* g = others_cofactor(t, qv, qc);
            Block* miss = complement_inputs(g, PART_BUDGET);
            logic::list_free(g);
            if (!miss) continue;
            int parts = 0;
            for_cubes(miss, [&](Word* v, Word* c) {
                if (parts++ >= PARTS) return;
                for (int ones = 0; ones < 2 && got < per; ++ones) {
                    Point p;
                    for (int k = 0; k < win; ++k) {
                        const Word fixed = t.c[k] | c[k];
                        const Word val = (t.v[k] & t.c[k]) | (v[k] & c[k] & ~t.c[k]);
                        p.v[k] = val | (ones ? ~fixed : 0);
                    }
                    if (ni % 32) p.v[win - 1] &= (Word{1} << (ni % 32)) - 1;
                    p.out = j;
                    pts.push_back(p);
                    ++got;
                }
            });
            logic::list_free(miss);
        }
    }

    // Whether two points lie in one implicant (true as well once the
    // comparisons are spent, which only lowers the bound).
    bool share(const Point& p, const Point& q) {
        if (--checks < 0) return true;
        Word sv[MAXW], sc[MAXW];
        for (int w = 0; w < win; ++w) {
            sc[w] = ~(p.v[w] ^ q.v[w]);
            sv[w] = p.v[w] & sc[w];
        }
        if (ni % 32) sc[win - 1] &= (Word{1} << (ni % 32)) - 1;
        for (int j : {p.out, q.out}) {
            for (int k : off_of[static_cast<std::size_t>(j)]) {
                const Cube& o = off[static_cast<std::size_t>(k)];
                if (inputs_meet(o.v, o.c, sv, sc)) return false;
            }
            if (p.out == q.out) break;
        }
        return true;
    }

    // The points so far, which pairs of them share an implicant, and how
    // many points must go because of that at least: of two points that
    // share an implicant one at most is chosen, so pairs that share and
    // have no point in common leave one point out each.
    std::size_t cap = 0;
    Vec<Point> pts;
    Vec<char> shares, paired;
    Vec<int> degree;
    long out = 0;

    void start(std::size_t capacity) {
        cap = capacity;
        pts.clear();
        shares.assign(cap * cap, 0);
        paired.assign(cap, 0);
        degree.assign(cap, 0);
        out = 0;
    }
    void add(const Point& p) {
        if (pts.size() >= cap) return;
        const std::size_t a = pts.size();
        pts.push_back(p);
        for (std::size_t b = 0; b < a; ++b)
            if (share(pts[a], pts[b])) {
                shares[a * cap + b] = shares[b * cap + a] = 1;
                ++degree[a];
                ++degree[b];
                if (!paired[a] && !paired[b]) {
                    paired[a] = paired[b] = 1;
                    ++out;
                }
            }
    }
    // Whether at most `most` points may still be chosen of `points` in all
    // (those to come included).
    bool out_of_reach(std::size_t points, long need) const { return static_cast<long>(points) - out < need; }

    // The greedy choice of points of which no two share an implicant: the
    // one that shares one with the fewest points left joins, and those
    // points leave.
    long apart() {
        const std::size_t n = pts.size();
        Vec<char> in;
        return greedy_apart(
            n, [&](std::size_t x, std::size_t y) { return shares[x * cap + y] != 0; },
            Vec<long>(degree.begin(), degree.begin() + static_cast<long>(n)), in);
    }
};

}  // namespace

long quick_lower_bound(const Block* f, const Block* e, const Block* d, const Block* r, long checks, long target) {
    target -= logic::list_count(e);
    Bound b;
    b.all = f;
    b.d = d;
    b.checks = checks;
    Block* fl = logic::list_copy(f);
    Block* el = logic::list_copy(e);
    Block* rl = logic::list_copy(r);
    {
        Vec<Cube> ess = cube_index(el);
        for (const Cube& t : cube_index(fl)) {
            bool essential = false;
            for (const Cube& x : ess)
                if (same_cube(t.v, t.c, x.v, x.c)) essential = true;
            if (!essential && b.terms.size() < MAX_POINTS) b.terms.push_back(t);
        }
    }
    b.off = cube_index(rl);
    b.off_of.resize(static_cast<std::size_t>(no));
    for (std::size_t k = 0; k < b.off.size(); ++k)
        for (int j = 0; j < no; ++j)
            if (has_output(b.off[k].c, j)) b.off_of[static_cast<std::size_t>(j)].push_back(static_cast<int>(k));
    // One point of every term first; the search ends once the bound is
    // clearly out of reach (of the target, or of the closeness that asks
    // for more points).
    const long rest = logic::list_count(f) - logic::list_count(e);
    const long close = std::min(target, rest - rest / 3);
    long chosen = 0;
    b.start(b.terms.size());
    bool reach = true;
    for (const Cube& t : b.terms) {
        Point p;
        if (b.witness_point(t, p)) b.add(p);
        if (b.out_of_reach(b.terms.size(), close)) {
            reach = false;
            break;
        }
    }
    if (reach) chosen = b.apart();
    if (reach && chosen < target && chosen >= close) {
        // Close: more points of every term, as many as let every pair be
        // compared, may close the gap.
        const std::size_t room = std::min(MAX_POINTS, static_cast<std::size_t>(std::sqrt(2.0 * static_cast<double>(b.checks))));
        const std::size_t per = b.terms.empty() ? 0 : std::min<std::size_t>(2 * PARTS, room / b.terms.size());
        if (per > 1) {
            const Vec<Point> firsts = b.pts;
            b.start(firsts.size() * per);
            for (const Point& p : firsts) b.add(p);
            Vec<Point> more;
            for (const Cube& t : b.terms) {
                more.clear();
                b.corner_points(t, per - 1, more);
                for (const Point& p : more) b.add(p);
                if (b.out_of_reach(b.cap, target)) break;
            }
            if (!b.out_of_reach(b.cap, target)) chosen = std::max(chosen, b.apart());
        }
    }
    logic::list_free(fl);
    logic::list_free(el);
    logic::list_free(rl);
    return logic::list_count(e) + chosen;
}

}  // namespace extmin
