// The fitter's bridge to the cube engine and the minimizer: its cubes are
// copied into a cube space of two words per half (64 signals), worked on,
// and copied back; the space of the run is restored afterwards.
#include "gal/cover.h"

#include "logic/bf.h"
#include "minimize/exact_cover.h"
#include "minimize/minimize.h"

namespace gal {

namespace {

using logic::BF;
using logic::Block;

// The fitter's cube space for the length of one operation.
class Space {
public:
    // The initializer list copies the four globals before the body overwrites them, so nested use
    // also unwinds correctly. Declare a Space before the first BF is built: from_bf and the
    // releases must still run with two words per half.
    Space()
        : nwords_(logic::nwords), per_block_(logic::cubes_per_block),
          active_(logic::active_vars), check_(logic::check_only) {
        logic::nwords = 2;
        // Has to change together with nwords, since a block's word area is shared out among cubes
        // of that width.
        logic::cubes_per_block = logic::AREA_WORDS / 2;
        logic::active_vars = MAX_SIGNALS;
        logic::check_only = false;
    }
    ~Space() {
        logic::nwords = nwords_;
        logic::cubes_per_block = per_block_;
        logic::active_vars = active_;
        logic::check_only = check_;
    }
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

private:
    int nwords_, per_block_, active_;
    bool check_;
};

// The caller owns the result and gives it back with bf_release. An empty cover becomes an empty
// list, the constant 0.
BF* to_bf(const Cover& c) {
    BF* h = logic::bf_new();
    h->list = logic::block_new();
    Block* tail = h->list;
    for (const Cube& q : c) {
        // Value bits outside care are cleared here. Signal 40, for example, goes to bit 8 of the
        // second word.
        logic::Word v[2] = {static_cast<logic::Word>(q.value & q.care),
                            static_cast<logic::Word>((q.value & q.care) >> 32)};
        logic::Word k[2] = {static_cast<logic::Word>(q.care),
                            static_cast<logic::Word>(q.care >> 32)};
        // The returned block is the place for the next cube, while h->list stays at the head of
        // the chain.
        tail = logic::list_add_cube(tail, v, k);
    }
    return h;
}

// Only reads h; releasing it stays with the caller.
Cover from_bf(const BF* h) {
    Cover c;
    for (const Block* b = h->list; b; b = b->next)
        for (logic::Word i = 0; i < b->count; ++i) {
            // Cubes lie two words apart, so cube 3 occupies words 6 and 7.
            const int off = static_cast<int>(i) * 2;
            Cube q;
            // The upper half is widened to 64 bits before the shift, which a 32-bit operand could
            // not take.
            q.care = b->care[off] | (std::uint64_t{b->care[off + 1]} << 32);
            q.value = (b->value[off] | (std::uint64_t{b->value[off + 1]} << 32)) & q.care;
            c.push_back(q);
        }
    return c;
}

// The ON, OFF and don't-care functions of f (OFF in place of ON when
// complement is set).
struct Sets {
    BF* f;
    BF* r;
    BF* dc;
};
// OFF is computed as the complement of ON u DC, so don't-care points never fall into it. For the
// complement only f and r trade places; dc is the same in both polarities. The caller frees all
// three with release().
Sets sets_of(const Function& fn, bool complement) {
    BF* on = to_bf(fn.on);
    BF* dc = to_bf(fn.dc);
    BF* care_on = logic::bf_or(on, dc);
    BF* off = logic::bf_not(care_on);
    logic::bf_release(care_on);
    if (complement) return {off, on, dc};
    return {on, off, dc};
}
void release(Sets& s) {
    logic::bf_release(s.f);
    logic::bf_release(s.r);
    logic::bf_release(s.dc);
}

}  // namespace

// A cube holds the point when no cared-for bit differs: value 100, care 110 and point 101 differ
// only in bit 0, which is masked away. An empty cover holds nothing, a cube with care 0 holds
// everything.
bool cover_holds(const Cover& c, std::uint64_t point) {
    for (const Cube& q : c)
        if (((point ^ q.value) & q.care) == 0) return true;
    return false;
}

Cover minimize_heuristic(const Function& fn, bool complement) {
    Space space;
    Sets s = sets_of(fn, complement);
    const int has_dc = logic::bf_empty(s.dc) ? 0 : 1;
    BF* h = minimize::heuristic_cover(s.f, s.r, has_dc);
    Cover c = from_bf(h);
    logic::bf_release(h);
    release(s);
    return c;
}

Cover minimize_exact(const Function& fn, bool complement) {
    Space space;
    Sets s = sets_of(fn, complement);
    // Both depths follow from LEVEL (7 and 6) and must be set before exact_cover runs, which
    // receives only LEVEL itself.
    constexpr int LEVEL = 8;
    minimize::max_depth = LEVEL - 1;
    minimize::literal_depth = LEVEL - 2;
    minimize::min_terms = minimize::min_literals = 1;
    BF* h = minimize::exact_cover(s.f, logic::bf_empty(s.dc) ? nullptr : s.dc, LEVEL);
    Cover c = from_bf(h);
    logic::bf_release(h);
    release(s);
    return c;
}

Cover complement_of(const Cover& c) {
    Space space;
    BF* h = to_bf(c);
    BF* n = logic::bf_not(h);
    Cover out = from_bf(n);
    logic::bf_release(n);
    logic::bf_release(h);
    return out;
}

Cover neither_of(const Cover& on, const Cover& off) {
    Space space;
    BF* a = to_bf(on);
    BF* b = to_bf(off);
    BF* both = logic::bf_or(a, b);
    BF* n = logic::bf_not(both);
    Cover out = from_bf(n);
    for (BF* h : {a, b, both, n}) logic::bf_release(h);
    return out;
}

// Splits f into x·pos + x'·neg + rest and rebuilds it as pos·g + neg·g' + rest. With g = a b, the
// cube x c turns into a b c, and x' c into a cover of (a b)' c. Because g' is the complement of
// the given cubes, points outside them count as 0.
Function substitute(const Function& fn, int var, const Cover& g) {
    const std::uint64_t bit = std::uint64_t{1} << var;
    Space space;
    BF* gon = to_bf(g);
    BF* goff = logic::bf_not(gon);
    auto compose = [&](const Cover& c) {
        Cover pos, neg, rest;
        // Taken by value, because the literal of var is stripped from the copy while the caller's
        // cover stays intact.
        for (Cube q : c) {
            if (!(q.care & bit)) {
                rest.push_back(q);
                continue;
            }
            const bool positive = q.value & bit;
            q.care &= ~bit;
            q.value &= ~bit;
            (positive ? pos : neg).push_back(q);
        }
        BF* p = to_bf(pos);
        BF* n = to_bf(neg);
        BF* r = to_bf(rest);
        BF* pg = logic::bf_and(p, gon);
        BF* ng = logic::bf_and(n, goff);
        BF* both = logic::bf_or(pg, ng);
        BF* all = logic::bf_or(both, r);
        Cover out = from_bf(all);
        for (BF* h : {p, n, r, pg, ng, both, all}) logic::bf_release(h);
        return out;
    };
    Function out{compose(fn.on), compose(fn.dc)};
    logic::bf_release(gon);
    logic::bf_release(goff);
    return out;
}

}  // namespace gal
