// The lower bound by a set of pairwise incompatible ON points.
#include "extmin/bound.h"
#include "extmin/unate.h"

namespace extmin {

namespace {

// A point: every input fixed, one output.
struct Point {
    Word v[MAXW];
    int out;
};

// The cube holding the input part of p and the output out.
void point_cube(const Word* pv, int out, Word* v, Word* c) {
    for (int w = 0; w < W; ++w) v[w] = c[w] = 0;
    for (int x = 0; x < ni; ++x) c[x / 32] |= Word{1} << (x % 32);
    for (int w = 0; w < win; ++w) v[w] = pv[w] & c[w];
    for (int k = 0; k < wout; ++k) c[win + k] = out_mask[k];
    c[win + out / 32] &= ~(Word{1} << (out % 32));
}

// A point of term t of `terms` (index i) that no other term and no
// don't-care covers; false when there is none.
bool own_point(const Vec<Cube>& terms, std::size_t i, const Block* dc, Point& p) {
    const Cube& t = terms[i];
    logic::ListWriter rest;
    for (std::size_t k = 0; k < terms.size(); ++k)
        if (k != i) put_cube(rest, terms[k].v, terms[k].c);
    Block* others = rest.finish();
    if (dc) logic::list_append(others, dc);
    Block* g = cofactor(others, t.v, t.c);
    logic::list_free(others);
    Witness wit;
    const bool covered = tautology(g, &wit);
    logic::list_free(g);
    if (covered) return false;
    for (int w = 0; w < win; ++w) p.v[w] = (wit.v[w] & ~t.c[w]) | (t.v[w] & t.c[w]);
    // Where nothing else meets the term the witness names output 0: any
    // output of the term is missed there.
    p.out = wit.output;
    for (int j = 0; j < no && !has_output(t.c, p.out); ++j) p.out = j;
    return true;
}

}  // namespace

long cover_lower_bound(const Block* on, const Block* dc, const Block* cover, bool single, long checks) {
    if (!on || on->count == 0) return 0;
    Block* on_dc = list_union(on, dc);
    // Candidates: a point that only it covers from every term of the cover,
    // then one from every ON term (free inputs 0, the first output where
    // the point is no don't-care).
    Vec<Point> cands;
    {
        Block* copy = logic::list_copy(cover);
        Vec<Cube> terms = cube_index(copy);
        for (std::size_t i = 0; i < terms.size(); ++i) {
            Point p;
            if (own_point(terms, i, dc, p)) cands.push_back(p);
        }
        logic::list_free(copy);
    }
    Word pv[MAXW], pc[MAXW];
    for_cubes(on, [&](Word* v, Word* c) {
        Point p;
        for (int w = 0; w < win; ++w) p.v[w] = v[w] & c[w];
        // (A point where a don't-care meets ON needs no term.)
        for (int j = 0; j < no; ++j) {
            if (!has_output(c, j)) continue;
            point_cube(p.v, j, pv, pc);
            if (dc && cube_covered(dc, pv, pc)) continue;
            p.out = j;
            cands.push_back(p);
            break;
        }
    });
    // Greedy: a candidate joins when no implicant holds it with any point
    // chosen before.
    Vec<const Point*> chosen;
    Word sv[MAXW], sc[MAXW], qv[MAXW], qc[MAXW];
    for (const Point& p : cands) {
        bool alone = true;
        for (const Point* q : chosen) {
            if (single && p.out != q->out) continue;  // no term feeds both
            if (--checks < 0) break;
            point_cube(p.v, p.out, sv, sc);
            point_cube(q->v, q->out, qv, qc);
            supercube_into(sv, sc, qv, qc);
            if (cube_covered(on_dc, sv, sc)) {
                alone = false;
                break;
            }
        }
        if (checks < 0) break;
        if (alone) chosen.push_back(&p);
    }
    logic::list_free(on_dc);
    return static_cast<long>(chosen.size());
}

}  // namespace extmin
