// The types: f (ON given, the rest OFF), fd (ON and DC given, the rest OFF),
// fr (ON and OFF given, the rest DC), fdr (all three given, the rest DC).
// Where a "-" term and a "1" or "0" term meet, the point is a don't-care.
#include "extmin/problem.h"
#include <algorithm>
#include "extmin/bound.h"
#include "extmin/unate.h"

namespace extmin {

namespace {

constexpr long SET_BUDGET = 400000;
// The pairs of points the lower bound of the exact mode compares.
constexpr long BOUND_CHECKS = 2000000;

// One output's terms of a list, with every output (for the engine's
// single-output operations on the input part).
Block* output_part(const Block* l, int j) {
    logic::ListWriter out;
    for_cubes(l, [&](Word* v, Word* c) {
        if (!has_output(c, j)) return;
        const int off = static_cast<int>(out.slot()) * W;
        logic::copy_words(out.tail->value + off, v, W);
        logic::copy_words(out.tail->care + off, c, W);
        for (int k = win; k < W; ++k) out.tail->care[off + k] = 0;
    });
    return out.finish();
}

// Appends the cubes of l to the list ending at tail, for output j only.
Block* append_for_output(Block* tail, const Block* l, int j) {
    for_cubes(l, [&](Word* v, Word* c) {
        int off;
        tail = logic::list_add_slot(tail, off);
        logic::copy_words(tail->value + off, v, W);
        logic::copy_words(tail->care + off, c, W);
        for (int k = 0; k < wout; ++k) tail->care[off + win + k] = out_mask[k];
        tail->care[off + win + j / 32] &= ~(Word{1} << (j % 32));
    });
    return tail;
}

// OFF minus DC, output by output, by the engine's disjoint sharp.
Block* off_without_dc(const Block* off, const Block* dc) {
    Block* all = logic::block_new();
    Block* tail = all;
    for (int j = 0; j < no; ++j) {
        Block* a = output_part(off, j);
        Block* b = output_part(dc, j);
        Block* r = logic::list_sharp(a, b);
        tail = append_for_output(tail, r, j);
        if (r != a) logic::list_free(r);
        logic::list_free(a);
        logic::list_free(b);
    }
    Block* m = merge_equal_inputs(all);
    logic::list_free(all);
    return m;
}

}  // namespace

bool minimize_pla(const Pla& p, const Options& opt, Stats& st, Solution& out, std::string& err, int write) {
    const bool has_off = p.type == TYPE_FR || p.type == TYPE_FDR;
    Block* d = logic::list_copy(p.dc);
    Block* r = nullptr;
    if (has_off) {
        r = p.type == TYPE_FDR ? off_without_dc(p.off, p.dc) : logic::list_copy(p.off);
        // What neither ON, OFF nor DC names is a don't-care as well.
        Block* known = list_union(p.on, p.off);
        logic::list_append(known, p.dc);
        Block* rest = offset(known, SET_BUDGET);
        logic::list_free(known);
        if (!rest) {
            logic::list_free(d);
            logic::list_free(r);
            err = p.name + ": the don't-care set is too large to build";
            return false;
        }
        logic::list_append(d, rest);
        logic::list_free(rest);
    }
    out.f = minimize(p.on, d, r, opt, st);
    if (opt.exact) {
        const long n = logic::list_count(out.f);
        if (st.lower_bound < n)
            st.lower_bound = std::max(st.lower_bound, cover_lower_bound(p.on, d, out.f, opt.single, BOUND_CHECKS));
        if (st.lower_bound >= n) st.proven = true;
    }
    if (write == TYPE_AS_INPUT)
        write = has_off ? TYPE_FR : p.type == TYPE_FD && p.dc->count > 0 ? TYPE_FD : TYPE_F;
    out.type = write;
    if (write == TYPE_FR || write == TYPE_FDR) {
        if (!r) {
            // The OFF-set of an f or fd input: what ON and DC leave.
            Block* on_dc = list_union(p.on, p.dc);
            r = offset(on_dc, SET_BUDGET);
            logic::list_free(on_dc);
            if (!r) {
                logic::list_free(d);
                solution_free(out);
                err = p.name + ": the OFF-set is too large to write; choose type f or fd";
                return false;
            }
        }
        out.off = r;
        r = nullptr;
    }
    // The don't-cares: as given for an fd input, and also what the type
    // left implicit for fr and fdr input.
    if (write == TYPE_FD || write == TYPE_FDR) {
        out.dc = has_off ? d : logic::list_copy(p.dc);
        if (has_off) d = nullptr;
    }
    if (d) logic::list_free(d);
    if (r) logic::list_free(r);
    return true;
}

void solution_free(Solution& s) {
    logic::list_free(s.f);
    logic::list_free(s.dc);
    logic::list_free(s.off);
    s.f = s.dc = s.off = nullptr;
}

}  // namespace extmin
