// Plain operations on lists of multi-output cubes.
#include <algorithm>
#include "extmin/mcube.h"

namespace extmin {

// Turns cube lists into arrays of cube pointers and back, joins lists and drops contained cubes.
// An index points into the list it was made from, so that list must stay alive while the index is
// used. list_union and list_scc build new lists and leave their inputs for the caller to free.
Vec<Cube> cube_index(Block* l) {
    Vec<Cube> r;
    r.reserve(static_cast<std::size_t>(logic::list_count(l)));
    for_cubes(l, [&](Word* v, Word* c) { r.push_back(Cube{v, c}); });
    return r;
}

Block* list_of(const Vec<Cube>& cubes) {
    logic::ListWriter out;
    for (const Cube& q : cubes) put_cube(out, q.v, q.c);
    return out.finish();
}

Block* list_union(const Block* a, const Block* b) {
    Block* r = logic::list_copy(a);
    logic::list_append(r, b);
    return r;
}

Block* list_scc(Block* l) {
    Vec<Cube> cs = cube_index(l);
    // Larger cubes (fewer care bits) first, so a cube can only be contained
    // in one already kept.
    Vec<int> weight(cs.size());
    for (std::size_t i = 0; i < cs.size(); ++i) {
        int n = 0;
        for (int w = 0; w < W; ++w) n += popcount(cs[i].c[w]);
        weight[i] = n;
    }
    Vec<int> order(cs.size());
    for (std::size_t i = 0; i < cs.size(); ++i) order[i] = static_cast<int>(i);
    // Weights 5, 3, 3 give the order 1, 2, 0. The sort is stable, so of two identical cubes the
    // one earlier in the list is kept.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return weight[a] < weight[b]; });
    Vec<Cube> kept;
    for (int i : order) {
        const Cube& q = cs[static_cast<std::size_t>(i)];
        bool inside = false;
        for (const Cube& k : kept)
            if (cube_contains(k.v, k.c, q.v, q.c)) {
                inside = true;
                break;
            }
        if (!inside) kept.push_back(q);
    }
    return list_of(kept);
}

}  // namespace extmin
