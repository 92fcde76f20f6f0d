// A PLA gives 1 at (x, j) when a term with "1" covers it and no "-" term
// does; it gives 0 where a "0" term covers it (types fr, fdr) or, for the
// types without an OFF-set, where no "1" or "-" term does.  Two PLAs differ
// where one gives 1 and the other 0.  Every ON term of one file is checked
// output by output against the other file, by tautology of a cofactor.
#include "extmin/check.h"
#include "extmin/unate.h"

namespace extmin {

namespace {

bool explicit_off(const Pla& p) { return p.type == TYPE_FR || p.type == TYPE_FDR; }

// Is the cube (v, c) inside `cover`?  When not, `point` gets a point of the
// cube outside it.
bool inside(const Block* cover, const Word* v, const Word* c, Word* point) {
    Block* g = cofactor(cover, v, c);
    Witness wit;
    const bool ok = tautology(g, &wit);
    logic::list_free(g);
    if (!ok)
        for (int w = 0; w < win; ++w) point[w] = (v[w] & c[w]) | (wit.v[w] & ~c[w]);
    return ok;
}

// Where x gives 1 and y gives 0.  True when nowhere.
bool one_zero(const Pla& x, const Pla& y, const char* xname, const char* yname, std::string& diff) {
    Block* xd = x.dc;
    Block* ydc = y.dc;
    Block* both_dc = list_union(xd, ydc);
    Block* implicit = explicit_off(y) ? nullptr : list_union(y.on, both_dc);
    Word point[MAXW];
    bool same = true;
    for_cubes(x.on, [&](Word* av, Word* ac) {
        if (!same) return;
        for (int j = 0; j < no && same; ++j) {
            if (!has_output(ac, j)) continue;
            Word qv[MAXW], qc[MAXW];
            copy_cube_for_output(qv, qc, av, ac, j);
            if (implicit) {
                if (!inside(implicit, qv, qc, point)) same = false;
            } else {
                for_cubes(y.off, [&](Word* zv, Word* zc) {
                    if (!same || !cubes_meet(qv, qc, zv, zc)) return;
                    Word iv[MAXW], ic[MAXW];
                    for (int w = 0; w < W; ++w) {
                        iv[w] = qv[w] | zv[w];
                        ic[w] = qc[w] | zc[w];
                    }
                    if (!inside(both_dc, iv, ic, point)) same = false;
                });
            }
            if (!same) {
                Word pc[MAXW];
                for (int w = 0; w < win; ++w) pc[w] = ~Word{0};
                for (int k = 0; k < wout; ++k) pc[win + k] = 0;
                std::string t = term_text(point, pc, '1', '0');
                t = t.substr(0, static_cast<std::size_t>(ni));
                diff = std::string("differ at input ") + (ni ? t : std::string("(none)")) + " output " +
                       std::to_string(no - j) + ": " + xname + " gives 1, " + yname + " gives 0";
            }
        }
    });
    logic::list_free(both_dc);
    if (implicit) logic::list_free(implicit);
    return same;
}

}  // namespace

bool pla_equivalent(const Pla& a, const Pla& b, std::string& diff) {
    return one_zero(a, b, a.name.c_str(), b.name.c_str(), diff) &&
           one_zero(b, a, b.name.c_str(), a.name.c_str(), diff);
}

}  // namespace extmin
