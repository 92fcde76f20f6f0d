// Value cells, their pools and the tagging of expression results under a
// Boolean condition: what a program cannot show directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run.h"
#include "cells/cell.h"
#include "interp/cond.h"
#include "interp/expr.h"
#include "logic/bf.h"
#include "base/mem.h"
#include "interp_fixture.h"

namespace {

using cells::Cell;
using interp_test::literal;
using CellTest = interp_test::InterpTest;

// signal(0) stores the variable number in count, so count is set to 7 first: a copy that carried
// the number over could not pass as 0 by chance. The copy is a VT_LOGIC cell that points to the
// same on and off functions and holds its own reference to each, which is why freeing it brings
// the reference count back to where it was.
TEST_F(CellTest, CopyOfASignalSharesItsLiteralAndDropsTheNumber) {
    Cell* s = signal(0);
    s->count = 7;
    std::int32_t refs = s->on->refs;
    Cell* c = cells::cell_copy(s);
    EXPECT_EQ(c->type, cells::VT_LOGIC);
    EXPECT_EQ(c->count, 0);
    EXPECT_EQ(c->on, s->on);
    EXPECT_EQ(c->off, s->off);
    EXPECT_EQ(s->on->refs, refs + 1);
    EXPECT_EQ(c->vflags, 0);
    cells::cell_free(c);
    EXPECT_EQ(s->on->refs, refs);
    // The fixture helper releases on and off itself and blanks the type before it frees the cell.
    // Do it after the last read of s->on.
    free_signal(s);
    EXPECT_EQ(cells::live_cells, cells_);
}

TEST_F(CellTest, CopyOfAnIntegerInsideAnArrayHasItsOwnStorage) {
    std::int32_t storage[2] = {5, 9};
    Cell* ref = cells::cell_new(cells::VT_INT);
    // Pointing ip outside the cell makes ref stand for element 1 of the array instead of its own
    // ival.
    ref->ip = &storage[1];
    Cell* c = cells::cell_copy(ref);
    EXPECT_EQ(*c->ip, 9);
    // The copy reads through its own ival, so writing 4 to storage[1] below leaves it at 9.
    EXPECT_EQ(c->ip, &c->ival);
    storage[1] = 4;
    EXPECT_EQ(*c->ip, 9);
    cells::cell_free(c);
    cells::cell_free(ref);
}

TEST_F(CellTest, BorrowedGroupFreesOnlyItsNodes) {
    cells::GroupBuild owner;
    owner.add(cells::cell_copy(cells::true_cell));
    owner.add(cells::cell_copy(cells::false_cell));
    cells::GroupBuild view;
    // The view gets nodes of its own, but they point to the owner's cells, so each cell is now
    // reachable from two groups.
    for (cells::ListNode* n = owner.group->elems; n; n = n->next) view.add(n->cell);
    // The flag must be set before the view is freed. Without it the view would free the two cells
    // as well, and freeing the owner would free them a second time.
    view.group->vflags |= cells::VF_BORROWED;
    cells::cell_free(view.group);
    // The elements are still whole: reading them works and they are freed once.
    EXPECT_EQ(cells::group_element(owner.group, 0)->on, logic::bf_one);
    EXPECT_EQ(cells::group_element(owner.group, 1)->on, logic::bf_zero);
    cells::cell_free(owner.group);
    EXPECT_EQ(cells::live_cells, cells_);
    EXPECT_EQ(cells::live_nodes, nodes_);
}

// Reset shortens a variable-length group, here from five elements to one, and the element that
// stays becomes unknown: both functions zero with VF_DC set. The live counts at the end show that
// the four dropped cells and their nodes went back to the pools.
TEST_F(CellTest, ResetOfAVariableLengthGroupKeepsOneUnknownElement) {
    Cell* v = cells::cell_new(cells::VT_VARGROUP);
    cells::group_grow(v, 5);
    for (cells::ListNode* n = v->elems; n; n = n->next) {
        // The cell owns a reference to its on function, so the old one is released before bf_one
        // is stored with a new reference. Elements set to one make the later change to zero
        // visible.
        logic::bf_release(n->cell->on);
        n->cell->on = logic::bf_addref(logic::bf_one);
        n->cell->vflags = 0;
    }
    ASSERT_EQ(v->count, 5);
    cells::cell_reset(v);
    EXPECT_EQ(v->count, 1);
    EXPECT_EQ(v->elems->next, nullptr);
    Cell* e = v->elems->cell;
    EXPECT_EQ(e->on, logic::bf_zero);
    EXPECT_EQ(e->off, logic::bf_zero);
    EXPECT_EQ(e->vflags, cells::VF_DC);
    cells::cell_free(v);
    EXPECT_EQ(cells::live_cells, cells_);
    EXPECT_EQ(cells::live_nodes, nodes_);
}

// Unlike a variable-length group, a fixed group keeps its count. The elements start as false,
// true, false, true, false, so both constants are seen to turn into the unknown value.
TEST_F(CellTest, ResetOfAFixedGroupMakesEveryElementUnknown) {
    cells::GroupBuild g;
    for (int i = 0; i < 5; ++i) g.add(cells::cell_copy(i % 2 ? cells::true_cell : cells::false_cell));
    cells::cell_reset(g.group);
    EXPECT_EQ(g.group->count, 5);
    for (int i = 0; i < 5; ++i) {
        Cell* e = cells::group_element(g.group, i);
        EXPECT_EQ(e->on, logic::bf_zero) << i;
        EXPECT_EQ(e->off, logic::bf_zero) << i;
        EXPECT_EQ(e->vflags, cells::VF_DC) << i;
    }
    cells::cell_free(g.group);
    EXPECT_EQ(cells::live_cells, cells_);
}

TEST_F(CellTest, BooleanResetDuringTheCheckChangesNothing) {
    Cell* b = cells::cell_copy(cells::true_cell);
    // Pass 1 is the check and pass 2 the execution. The fixture sets 2 before each test and puts 1
    // back afterwards, so a test that needs the check pass sets it itself.
    base::pass_no = 1;
    cells::cell_reset(b);
    EXPECT_EQ(b->on, logic::bf_one);
    EXPECT_EQ(b->off, logic::bf_zero);
    EXPECT_EQ(b->vflags, 0);
    base::pass_no = 2;
    cells::cell_reset(b);
    EXPECT_EQ(b->on, logic::bf_zero);
    EXPECT_EQ(b->vflags, cells::VF_DC);
    cells::cell_free(b);
}

TEST_F(CellTest, IntegerToBooleanWarnsOnlyWhileExecuting) {
    load("x = 1;\n");
    source::next_token();
    base::op_pos = source::tok_pos;
    Cell* two = cells::cell_new(cells::VT_INT);
    two->ival = 2;
    base::pass_no = 1;
    // The result is compared by identity: the conversion gives the shared constant cell, not a new
    // one, so there is nothing to free. The value 2 counts as true in both passes, and only the
    // warning differs.
    EXPECT_EQ(cells::int_to_logic(two), cells::true_cell);
    EXPECT_EQ(diagnostics(), "");
    base::pass_no = 2;
    EXPECT_EQ(cells::int_to_logic(two), cells::true_cell);
    EXPECT_EQ(diagnostics(),
              "*** file:  design.src \n"
              " **warning** line:   1  col:   1   int to bool conversion - integer value is not 0 or 1\n");
    two->ival = 0;
    EXPECT_EQ(cells::int_to_logic(two), cells::false_cell);
    cells::cell_free(two);
}

TEST_F(CellTest, CellsComeFromChunksOfFourAndAreReused) {
    // Drain the free list: the cell that needs new memory starts a chunk.
    std::vector<Cell*> taken;
    // The loop below stops at the first cell that makes memory grow. That cell is the first of a
    // new chunk, so exactly three more fit before memory grows again.
    long before = base::mem_in_use;
    while (base::mem_in_use == before) taken.push_back(cells::cell_new(cells::VT_BLANK));
    long after_one_chunk = base::mem_in_use;
    for (int i = 0; i < 3; ++i) taken.push_back(cells::cell_new(cells::VT_BLANK));
    EXPECT_EQ(base::mem_in_use, after_one_chunk);
    taken.push_back(cells::cell_new(cells::VT_BLANK));
    EXPECT_GT(base::mem_in_use, after_one_chunk);
    Cell* last = taken.back();
    cells::cell_free(last);
    // The cell freed last is handed out first. It is still listed in taken, so the loop below
    // frees it once and the count balances.
    EXPECT_EQ(cells::cell_new(cells::VT_BLANK), last);
    for (Cell* c : taken) cells::cell_free(c);
    EXPECT_EQ(cells::live_cells, cells_);
}

// The expression below gives one Boolean without needing any variable.
const char* const kBooleanExpr = "(1 @ 1) == (1 @ 0);\n";

TEST_F(CellTest, ResultUnderAConditionJoinsTheLevelListUntilFreed) {
    load(std::string(kBooleanExpr) + kBooleanExpr);
    Cell* cond = cells::cell_new(cells::VT_LOGIC);
    // A new logic cell already holds references to its functions. They are released before the
    // literals, which bring a reference of their own, take their place.
    logic::bf_release(cond->on);
    logic::bf_release(cond->off);
    cond->on = literal(0, true);
    cond->off = literal(0, false);
    cond->vflags = 0;
    interp::cond_push(cond);
    // The condition cell can go at once: the pushed level stays usable without it.
    cells::cell_free(cond);
    ASSERT_EQ(cells::cur_level, 1);

    Cell* first = interp::expr_eval(nullptr);
    ASSERT_NE(first, nullptr);
    // This moves the source past the end of the first expression, so that the second evaluation
    // reads the second copy.
    source::skip_char();
    Cell* second = interp::expr_eval(nullptr);
    ASSERT_NE(second, nullptr);
    for (Cell* r : {first, second}) {
        EXPECT_EQ(r->type, cells::VT_LOGIC);
        // The VF_LEVEL bits hold the level number itself, here 1, equal to cur_level, and are not
        // a yes-or-no flag.
        EXPECT_EQ(r->vflags & cells::VF_LEVEL, 1);
        EXPECT_TRUE(r->vflags & cells::VF_TAGGED);
        EXPECT_TRUE(r->vflags & cells::VF_LINKED);
    }
    // The list head is a cell inside the level's stack entry, and level 1 is entry 0. New results
    // go in right behind the head, so the order is head, second, first.
    Cell* head = &cells::cond_stack[0].assigned;
    EXPECT_EQ(head->next_assigned, second);
    EXPECT_EQ(second->next_assigned, first);
    EXPECT_EQ(first->prev_assigned, second);

    // Freeing a linked cell takes it out of the doubly linked list and joins its neighbours: head
    // and first now point to each other.
    cells::cell_free(second);
    EXPECT_EQ(head->next_assigned, first);
    EXPECT_EQ(first->prev_assigned, head);
    cells::cell_free(first);
    EXPECT_EQ(head->next_assigned, nullptr);
    interp::cond_pop();
    EXPECT_EQ(cells::cond_depth, 0);
    EXPECT_EQ(cells::live_cells, cells_);
    EXPECT_EQ(diagnostics(), "");
}

// With no condition pushed there is no level to record. The two sides of the comparison differ, so
// the result is false and its on function is bf_zero itself.
TEST_F(CellTest, ResultOutsideAnyConditionIsNeitherTaggedNorLinked) {
    load(kBooleanExpr);
    Cell* r = interp::expr_eval(nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, cells::VT_LOGIC);
    EXPECT_EQ(r->vflags & (cells::VF_TAGGED | cells::VF_LINKED), 0);
    EXPECT_EQ(r->on, logic::bf_zero);
    cells::cell_free(r);
    EXPECT_EQ(cells::live_cells, cells_);
}

}  // namespace
