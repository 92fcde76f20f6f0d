/*
 * Turns cubes written as plain vectors into engine block lists and back, and evaluates the same
 * vectors as truth tables without calling the engine's operations. The global width logic::nwords
 * fixes the word count of a cube and the stride inside a block, so a list has to be built and read
 * back at one width. The fixture sets that width to 1 before each test, and set_width changes it
 * within one. Block and handle counts saved at the start are compared at the end, so a test has to
 * free what it builds.
 */
#include "logic/test_support.h"

namespace lt {

namespace {
// bf_init runs once per process, as the driver does: W = 128, in pass 1.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        logic::check_only = true;
        logic::nwords = 128;
        logic::bf_init();
    }
};
// Registration happens during static initialization, ahead of the test run; the framework owns the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
}  // namespace

// Both globals have to change together, since make_list fills blocks by cubes_per_block and places
// cubes by nwords. The division rounds down: width 3 gives 42 cubes, using 126 words of 128.
void set_width(int w) {
    logic::nwords = w;
    logic::cubes_per_block = 128 / w;
}

Cube cube(std::initializer_list<Lit> lits) {
    Cube c{std::vector<Word>(logic::nwords, 0), std::vector<Word>(logic::nwords, 0)};
    for (Lit l : lits) {
        const Word bit = Word{1} << (l.var % 32);
        // A negative literal sets its care bit alone: N(33) at width 2 gives care[1] = 2 and
        // value[1] = 0. A variable beyond the width throws from at().
        c.care.at(l.var / 32) |= bit;
        if (l.pos) c.value.at(l.var / 32) |= bit;
    }
    return c;
}

Cube dead_cube() {
    Cube c{std::vector<Word>(logic::nwords, 0), std::vector<Word>(logic::nwords, 0)};
    // Value bits without care bits are a pattern that cube() never produces.
    c.value[0] = 0xFFFFFFFFu;
    return c;
}

Block* make_list(const CubeSet& s) {
    const int W = logic::nwords;
    Block* head = logic::block_new();
    Block* tail = head;
    for (const Cube& c : s) {
        // A block is added only when another cube is waiting, so 42 cubes at width 3 stay in one
        // block and 43 give counts 42 and 1. An empty set still yields one block, with count 0.
        if (static_cast<int>(tail->count) == logic::cubes_per_block) {
            tail->next = logic::block_new();
            tail = tail->next;
        }
        const int off = static_cast<int>(tail->count) * W;
        for (int w = 0; w < W; ++w) {
            tail->value[off + w] = c.value.at(w);
            tail->care[off + w] = c.care.at(w);
        }
        ++tail->count;
    }
    return head;
}

BF* make_bf(const CubeSet& s) {
    BF* h = logic::bf_new();
    h->list = make_list(s);
    return h;
}

CubeSet read_list(const Block* l) {
    const int W = logic::nwords;
    CubeSet s;
    for (; l; l = l->next) {
        for (Word i = 0; i < l->count; ++i) {
            Cube c{std::vector<Word>(W), std::vector<Word>(W)};
            for (int w = 0; w < W; ++w) {
                c.value[w] = l->value[i * W + w];
                c.care[w] = l->care[i * W + w];
            }
            s.push_back(c);
        }
    }
    return s;
}

std::vector<int> block_counts(const Block* l) {
    std::vector<int> v;
    for (; l; l = l->next) v.push_back(static_cast<int>(l->count));
    return v;
}

namespace {
// The cube restricted to the chosen variables, as (mask, value) over bits
// 0..n-1; a cube with a literal outside them cannot be evaluated here.
struct Local {
    std::uint32_t mask = 0;
    std::uint32_t val = 0;
};
// Bit positions follow the order of vars, not the variable numbers: for vars {5, 33}, the cube
// N(5), P(33) gives mask 3 and val 2.
Local localise(const Cube& c, const std::vector<int>& vars) {
    Local l;
    for (std::size_t k = 0; k < vars.size(); ++k) {
        const int v = vars[k];
        const Word bit = Word{1} << (v % 32);
        if (c.care.at(v / 32) & bit) {
            l.mask |= 1u << k;
            if (c.value.at(v / 32) & bit) l.val |= 1u << k;
        }
    }
    return l;
}
}  // namespace

Truth truth(const CubeSet& s, const std::vector<int>& vars) {
    Truth t(std::size_t{1} << vars.size(), false);
    for (const Cube& c : s) {
        const Local l = localise(c, vars);
        for (std::uint32_t m = 0; m < t.size(); ++m)
            if (((m ^ l.val) & l.mask) == 0) t[m] = true;
    }
    return t;
}

long cover_count(const CubeSet& s, const std::vector<int>& vars) {
    long n = 0;
    // A cube with j literals among n variables covers 2^(n-j) points. Over two variables, x and y
    // as separate cubes count 2 + 2 = 4, though only 3 points are true.
    for (const Cube& c : s) n += 1L << (vars.size() - __builtin_popcount(localise(c, vars).mask));
    return n;
}

CubeSet random_cube_set(std::mt19937& rng, const std::vector<int>& vars, int cubes, double density) {
    std::bernoulli_distribution take(density);
    std::bernoulli_distribution pos(0.5);
    CubeSet s;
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

// The result takes its size from a, and b is indexed unchecked, so both tables must cover the same
// variables.
Truth t_and(const Truth& a, const Truth& b) {
    Truth r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = a[i] && b[i];
    return r;
}
Truth t_or(const Truth& a, const Truth& b) {
    Truth r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = a[i] || b[i];
    return r;
}
Truth t_not(const Truth& a) {
    Truth r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = !a[i];
    return r;
}

void EngineTest::SetUp() {
    // The environment leaves check_only true after initialization, so it has to be cleared before
    // a test can compute results.
    logic::check_only = false;
    set_width(1);
    blocks_at_start = logic::live_blocks;
    functions_at_start = logic::live_functions;
}

void EngineTest::TearDown() {
    EXPECT_EQ(logic::live_blocks, blocks_at_start) << "blocks leaked or freed twice";
    EXPECT_EQ(logic::live_functions, functions_at_start) << "handles leaked or freed twice";
    EXPECT_EQ(logic::bf_one->refs, 1);
    EXPECT_EQ(logic::bf_zero->refs, 1);
    logic::check_only = false;
}

}  // namespace lt
