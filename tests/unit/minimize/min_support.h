// Helpers of the minimizer's unit tests: cubes written as literal lists,
// lists built and read back, functions evaluated at points, and a fixture
// with the engine, the minimizer and the interpreter started as a run
// starts them, which checks that a test gives back every block, handle and
// cell it took.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "base/settings.h"
#include "base/run.h"
#include "cells/cell.h"
#include "logic/bf.h"
#include "interp/stmt.h"
#include "minimize/minimize.h"

namespace mt {

using logic::Block;
using logic::BF;
using logic::Word;

struct Lit {
    int var;
    bool pos;
};
inline Lit P(int v) { return Lit{v, true}; }
inline Lit N(int v) { return Lit{v, false}; }

// A cube as the test sees it: W value words and W care words.
struct Cube {
    std::vector<Word> value;
    std::vector<Word> care;
    bool operator==(const Cube&) const = default;
};
using Cubes = std::vector<Cube>;

inline Cube cube(std::initializer_list<Lit> lits) {
    Cube c{std::vector<Word>(logic::nwords, 0), std::vector<Word>(logic::nwords, 0)};
    for (Lit l : lits) {
        const Word bit = Word{1} << (l.var % 32);
        c.care.at(l.var / 32) |= bit;
        if (l.pos) c.value.at(l.var / 32) |= bit;
    }
    return c;
}

inline Block* make_list(const Cubes& s) {
    Block* head = logic::block_new();
    Block* tail = head;
    for (const Cube& c : s) tail = logic::list_add_cube(tail, c.value.data(), c.care.data());
    return head;
}

inline BF* make_bf(const Cubes& s) {
    BF* h = logic::bf_new();
    h->list = make_list(s);
    return h;
}

inline Cubes read_list(const Block* l) {
    const int W = logic::nwords;
    Cubes s;
    for (; l; l = l->next)
        for (Word i = 0; i < l->count; ++i) {
            Cube c{std::vector<Word>(W), std::vector<Word>(W)};
            for (int w = 0; w < W; ++w) {
                c.value[w] = l->value[i * W + w];
                c.care[w] = l->care[i * W + w];
            }
            s.push_back(c);
        }
    return s;
}

// A point: the values of the variables vars[k] are bit k of m; all other
// variables are 0.
inline std::vector<Word> point(const std::vector<int>& vars, std::uint32_t m) {
    std::vector<Word> p(logic::nwords, 0);
    for (std::size_t k = 0; k < vars.size(); ++k)
        if (m & (1u << k)) p[vars[k] / 32] |= Word{1} << (vars[k] % 32);
    return p;
}

inline bool cube_has(const Block* b, int off, const std::vector<Word>& p) {
    for (int w = 0; w < logic::nwords; ++w)
        if ((b->value[off + w] ^ p[w]) & b->care[off + w]) return false;
    return true;
}

inline bool list_has(const Block* l, const std::vector<Word>& p) {
    for (; l; l = l->next)
        for (Word i = 0; i < l->count; ++i)
            if (cube_has(l, static_cast<int>(i) * logic::nwords, p)) return true;
    return false;
}

// Truth table of a list over the variables.
inline std::vector<bool> truth(const Block* l, const std::vector<int>& vars) {
    std::vector<bool> t(std::size_t{1} << vars.size());
    for (std::uint32_t m = 0; m < t.size(); ++m) t[m] = list_has(l, point(vars, m));
    return t;
}

// A random list of `cubes` cubes over the variables, each variable taken
// with probability `density` and random polarity.
inline Cubes random_cubes(std::mt19937& rng, const std::vector<int>& vars, int cubes, double density) {
    std::bernoulli_distribution take(density);
    std::bernoulli_distribution pos(0.5);
    Cubes s;
    for (int i = 0; i < cubes; ++i) {
        Cube c = cube({});
        for (int v : vars) {
            if (!take(rng)) continue;
            const Word bit = Word{1} << (v % 32);
            c.care[v / 32] |= bit;
            if (pos(rng)) c.value[v / 32] |= bit;
        }
        s.push_back(c);
    }
    return s;
}

// The cube space of `vars` declared variables, in pass 2.
inline void space(int vars) {
    logic::nwords = vars <= 32 ? 1 : (vars + 31) / 32;
    logic::cubes_per_block = logic::MAX_NWORDS / logic::nwords;
    logic::active_vars = vars;
}

class MinTest : public ::testing::Test {
protected:
    long blocks_ = 0;
    long functions_ = 0;
    long cells_ = 0;
    void SetUp() override {
        static bool started = false;
        if (!started) {
            settings::init_settings();
            base::pass_no = 1;
            logic::nwords = logic::MAX_NWORDS;
            logic::bf_init();
            minimize::minimize_init();
            interp::interp_init();
            started = true;
        }
        base::pass_no = 2;
        base::verbose = false;
        settings::polarity_mode = settings::POL_POS;
        space(8);
        for (Word& w : minimize::hazard_vars) w = 0;
        minimize::hazard_active = 0;
        blocks_ = logic::live_blocks;
        functions_ = logic::live_functions;
        cells_ = cells::live_cells;
    }
    void TearDown() override {
        EXPECT_EQ(logic::live_blocks, blocks_) << "blocks taken and not given back";
        EXPECT_EQ(logic::live_functions, functions_) << "handles taken and not given back";
        EXPECT_EQ(cells::live_cells, cells_) << "cells taken and not given back";
        space(8);
        base::pass_no = 1;
    }
    // A Boolean cell: fully specified (OFF-set the lazy complement) or,
    // with a don't-care list, ON = F minus D and OFF = neither F nor D.
    static cells::Cell* value(const Cubes& f) {
        cells::Cell* c = cells::logic_new(make_bf(f), nullptr, 0);
        cells::logic_off_from_on(c);
        return c;
    }
    static cells::Cell* value_dc(const Cubes& f, const Cubes& d) {
        BF* fb = make_bf(f);
        BF* db = make_bf(d);
        BF* on = logic::bf_and_not(fb, db);
        BF* nd = logic::bf_not(db);
        BF* off = logic::bf_and_not(nd, fb);
        logic::bf_release(nd);
        logic::bf_release(fb);
        logic::bf_release(db);
        return cells::logic_new(on, off, cells::VF_DC);
    }
    static void select_hazard(std::initializer_list<int> vars) {
        for (Word& w : minimize::hazard_vars) w = 0;
        for (int v : vars) minimize::hazard_vars[v / 32] |= Word{1} << (v % 32);
        minimize::hazard_active = vars.size() ? 1 : 0;
    }
};

}  // namespace mt
