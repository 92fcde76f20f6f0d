// Minimization: the driver that chooses level and polarity and narrows the
// cube space, the heuristic cover with hazard terms,
// and the entry of the exact minimizer.
#pragma once
#include <cstdint>

#include "cells/cell.h"
#include "logic/bf.h"
#include "minimize/exact_cover.h"

namespace minimize {

using logic::Block;
using logic::BF;
using logic::Word;

// ---- the driver ----

// Polarities of a minimized cover.
constexpr int POL_ON = 0;
constexpr int POL_OFF = 1;

// Run-wide indicators, set to 1 by the built-ins before a batch.
extern int all_min_terms;
extern int all_min_literals;
// The per-minimization indicators min_terms and min_literals and the exact
// minimizer's search bounds max_depth (level - 1) and literal_depth
// (level - 2) are declared with exact_cover.

// The narrowing of one minimization: what the space was, the support, and
// the mapping between full and narrowed variable positions.
struct Frame {
    int nwords;                       // saved nwords (the full space)
    int cubes_per_block;              // saved cubes_per_block
    int active_vars;                  // saved active_vars
    int support_count;                // variables in the support
    Word support[logic::MAX_NWORDS];  // one bit per variable of the full space
    // Narrowed position of the first support variable of each full word.
    std::int16_t base[logic::MAX_NWORDS];
};

// The minimizer's working state at start-up (pass 1, step 2 of the driver):
// the scratch cube, no hazard variables, the indicators at 1.
void minimize_init();

// Levels 1..62 on a Boolean variable (a group: element by element).
void minimize_variable(cells::Cell* cell, int level, int mode);
BF* heuristic_minimize(cells::Cell* cell, int* polarity, int mode);
BF* exact_minimize(cells::Cell* cell, int level, int* polarity, int mode);
BF* heuristic_cover(BF* f, BF* r, int has_dc);

// Would the complement of the list (in the current space) take more than
// limit cubes? Counted without building it.
bool complement_exceeds(const Block* list, long limit);

cells::Cell* prepare_working_cell(cells::Cell* cell, Frame& frame);
int narrow_space(Frame& frame);
Block* project_list(const Block* list, const Frame& frame);
Block* unproject_list(const Block* list, const Frame& frame);
void restore_space(BF* r, Frame& frame);

// ---- heuristic cover and hazard terms ----

// The scratch cube: a one-cube list (next null, count 1).
extern Block* const scratch;
// Variables (of the full space) whose transitions must be hazard-free.
extern Word hazard_vars[logic::MAX_NWORDS];
extern int hazard_active;

// Resets the scratch cube's list fields.
void scratch_reset();

// One pass of expand and one of irredundant: a cover of F against the
// off-set R. The single-word forms (used when nwords is 1 or 2: one machine
// word per cube half) give the same list as the general form.
Block* expand_irredundant(const Block* f, const Block* r, int has_dc);
Block* expand_irredundant_any(const Block* f, const Block* r, int has_dc);
Block* expand_irredundant_w1(const Block* f, const Block* r, int has_dc);
Block* expand_irredundant_w2(const Block* f, const Block* r, int has_dc);

// Widens the cube at (blk, off) in place against R.
void expand_cube(const Block* r, Block* blk, int off);
// 1 when some cube of L contains the cube at (blk, off).
int list_contains_cube(const Block* l, const Block* blk, int off);
// The cubes of L with the literal's variable positive (literal removed),
// negated (literal removed), and without it.
void split_by_variable(const Block* l, const Block* literal, BF** pos, BF** neg, BF** indep);
void add_consensus_terms(BF* h, const Block* r, const Block* literal);
void add_hazard_terms(BF* h, const Block* r, const Frame& frame);

}  // namespace minimize
