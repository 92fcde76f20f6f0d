// Shared helpers of the engine's unit tests: cubes written as literal lists,
// lists built and read back word by word, truth tables computed from the
// test's own description of a function, and the fixture that checks the
// live counters.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <vector>
#include "base/run.h"
#include "logic/bf.h"

namespace lt {

using logic::Block;
using logic::BF;
using logic::Word;

// A literal: variable number and polarity.
struct Lit {
    int var;
    bool pos;
};
inline Lit P(int v) { return Lit{v, true}; }
inline Lit N(int v) { return Lit{v, false}; }

// A cube as the test sees it, W value and W care words.
struct Cube {
    std::vector<Word> value;
    std::vector<Word> care;
    bool operator==(const Cube&) const = default;
};
using CubeSet = std::vector<Cube>;

void set_width(int w);
Cube cube(std::initializer_list<Lit> lits);
Cube dead_cube();

// A list holding the cubes in order, blocks filled to capacity.
Block* make_list(const CubeSet& s);
BF* make_bf(const CubeSet& s);
// The cubes of a list in order, read straight from the blocks.
CubeSet read_list(const Block* l);
// The block counts of a list, first block first.
std::vector<int> block_counts(const Block* l);

// Truth table over the given variables: entry m is the value at the point
// where variable vars[k] is bit k of m (all other variables 0).
using Truth = std::vector<bool>;
Truth truth(const CubeSet& s, const std::vector<int>& vars);
// Number of (point, cube) incidences: equals the number of true points
// exactly when the cubes are pairwise disjoint.
long cover_count(const CubeSet& s, const std::vector<int>& vars);

// A random function over the variables: `cubes` cubes, each variable taken
// with probability `density` and random polarity.
CubeSet random_cube_set(std::mt19937& rng, const std::vector<int>& vars, int cubes, double density);

Truth t_and(const Truth& a, const Truth& b);
Truth t_or(const Truth& a, const Truth& b);
Truth t_not(const Truth& a);

// Every test starts in pass 2 with W = 1 and must end with the pools and the
// constants as it found them.
class EngineTest : public ::testing::Test {
protected:
    long blocks_at_start = 0;
    long functions_at_start = 0;
    void SetUp() override;
    void TearDown() override;
};

}  // namespace lt
