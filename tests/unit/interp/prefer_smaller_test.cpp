// Choosing the smaller form of a variable that is being assigned under a
// condition (what compact and the minimizers ask for): the value it has
// outside the condition must survive.
#include <gtest/gtest.h>

#include "interp/assign.h"
#include "interp/cond.h"
#include "interp/ops.h"
#include "interp_fixture.h"

namespace {

using cells::Cell;
using interp_test::holds;
using logic::BF;
using PreferSmallerTest = interp_test::InterpTest;

// x = c; .if (a) x := b;  with a, b, c the variables 0, 1, 2.
TEST_F(PreferSmallerTest, LargerRestrictedPairKeepsTheVariableInItsLevel) {
    Cell* a = signal(0);
    Cell* b = signal(1);
    Cell* c = signal(2);
    Cell* x = cells::cell_new(cells::VT_LOGIC);
    x->dflags = cells::DF_NAMED;
    ASSERT_EQ(interp::assign(x, c, interp::MODE_QUIET, -1), 0);
    interp::cond_push(a);
    ASSERT_EQ(interp::assign(x, b, interp::MODE_QUIET, -1), 0);
    ASSERT_TRUE(x->vflags & cells::VF_LINKED);
    cells::logic_prefer_smaller(x);
    // Inside the condition x reads as b.
    for (unsigned p = 1; p < 8; p += 2) EXPECT_EQ(holds(x->on, p), (p & 2) != 0) << p;
    interp::cond_pop();
    cells::logic_need_off(x);
    for (unsigned p = 0; p < 8; ++p) {
        bool want = (p & 1) ? (p & 2) != 0 : (p & 4) != 0;
        EXPECT_EQ(holds(x->on, p), want) << p;
        EXPECT_EQ(holds(x->off, p), !want) << p;
    }
    EXPECT_FALSE(x->vflags & (cells::VF_LINKED | cells::VF_DC));
    cells::cell_free(x);
    free_signal(a);
    free_signal(b);
    free_signal(c);
    EXPECT_EQ(cells::live_cells, cells_);
}

// x = 1; .if (a) x := b & c | b & !c | !b;  the restricted pair is the single
// universal cube, smaller than the three cubes of the value.
TEST_F(PreferSmallerTest, SmallerRestrictedPairEndsTheLevelEarly) {
    Cell* a = signal(0);
    Cell* b = signal(1);
    Cell* c = signal(2);
    Cell* x = cells::cell_new(cells::VT_LOGIC);
    x->dflags = cells::DF_NAMED;
    ASSERT_EQ(interp::assign(x, cells::true_cell, interp::MODE_QUIET, -1), 0);
    interp::cond_push(a);
    BF* bc = logic::bf_and(b->on, c->on);
    BF* bnc = logic::bf_and(b->on, c->off);
    BF* t = logic::bf_or(bc, bnc);
    Cell* v = cells::logic_new(logic::bf_or(t, b->off), nullptr, 0);
    cells::logic_off_from_on(v);
    logic::bf_release(bc);
    logic::bf_release(bnc);
    logic::bf_release(t);
    ASSERT_EQ(logic::list_count(v->on->list), 3);
    ASSERT_EQ(interp::assign(x, v, interp::MODE_QUIET, -1), 0);
    cells::cell_free(v);
    cells::logic_prefer_smaller(x);
    EXPECT_EQ(x->on, logic::bf_one);
    EXPECT_FALSE(x->vflags & (cells::VF_LINKED | cells::VF_DC));
    EXPECT_EQ(cells::cond_stack[0].assigned.next_assigned, nullptr);
    interp::cond_pop();
    EXPECT_EQ(x->on, logic::bf_one);
    cells::cell_free(x);
    free_signal(a);
    free_signal(b);
    free_signal(c);
    EXPECT_EQ(cells::live_cells, cells_);
}

}  // namespace

namespace {

// .if (a) x = b; .else x = !b;  again and again, as a loop body does: the
// value stays the same function and its lists do not grow with the count.
TEST_F(PreferSmallerTest, RepeatedConditionalAssignmentKeepsItsListsShort) {
    Cell* a = signal(0);
    Cell* b = signal(1);
    Cell* nb = interp::logic_not(b);
    Cell* x = cells::cell_new(cells::VT_LOGIC);
    x->dflags = cells::DF_NAMED;
    for (int round = 0; round < 200; ++round) {
        interp::cond_push(a);
        ASSERT_EQ(interp::assign(x, b, interp::MODE_QUIET, -1), 0);
        interp::cond_else();
        ASSERT_EQ(interp::assign(x, nb, interp::MODE_QUIET, -1), 0);
        interp::cond_pop();
    }
    cells::logic_need_off(x);
    for (unsigned p = 0; p < 4; ++p) {
        bool want = ((p & 1) != 0) == ((p & 2) != 0);
        EXPECT_EQ(holds(x->on, p), want) << p;
        EXPECT_EQ(holds(x->off, p), !want) << p;
    }
    EXPECT_LE(logic::list_count(x->on->list), 4);
    EXPECT_LE(logic::list_count(x->off->list), 4);
    cells::cell_free(x);
    cells::cell_free(nb);
    free_signal(a);
    free_signal(b);
}

}  // namespace
