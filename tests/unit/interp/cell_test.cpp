// Value cells, their pools and the tagging of expression results under a
// Boolean condition: what a program cannot show directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run.h"
#include "interp/cell.h"
#include "interp/cond.h"
#include "interp/expr.h"
#include "logic/bf.h"
#include "logic/mem.h"
#include "interp_fixture.h"

namespace {

using interp::Cell;
using interp_test::literal;
using CellTest = interp_test::InterpTest;

TEST_F(CellTest, CopyOfASignalSharesItsLiteralAndDropsTheNumber) {
    Cell* s = signal(0);
    s->count = 7;
    std::int32_t refs = s->on->refs;
    Cell* c = interp::cell_copy(s);
    EXPECT_EQ(c->type, interp::VT_LOGIC);
    EXPECT_EQ(c->count, 0);
    EXPECT_EQ(c->on, s->on);
    EXPECT_EQ(c->off, s->off);
    EXPECT_EQ(s->on->refs, refs + 1);
    EXPECT_EQ(c->vflags, 0);
    interp::cell_free(c);
    EXPECT_EQ(s->on->refs, refs);
    free_signal(s);
    EXPECT_EQ(interp::live_cells, cells_);
}

TEST_F(CellTest, CopyOfAnIntegerInsideAnArrayHasItsOwnStorage) {
    std::int32_t storage[2] = {5, 9};
    Cell* ref = interp::cell_new(interp::VT_INT);
    ref->ip = &storage[1];
    Cell* c = interp::cell_copy(ref);
    EXPECT_EQ(*c->ip, 9);
    EXPECT_EQ(c->ip, &c->ival);
    storage[1] = 4;
    EXPECT_EQ(*c->ip, 9);
    interp::cell_free(c);
    interp::cell_free(ref);
}

TEST_F(CellTest, BorrowedGroupFreesOnlyItsNodes) {
    interp::GroupBuild owner;
    owner.add(interp::cell_copy(interp::true_cell));
    owner.add(interp::cell_copy(interp::false_cell));
    interp::GroupBuild view;
    for (interp::ListNode* n = owner.group->elems; n; n = n->next) view.add(n->cell);
    view.group->vflags |= interp::VF_BORROWED;
    interp::cell_free(view.group);
    // The elements are still whole: reading them works and they are freed once.
    EXPECT_EQ(interp::group_element(owner.group, 0)->on, logic::bf_one);
    EXPECT_EQ(interp::group_element(owner.group, 1)->on, logic::bf_zero);
    interp::cell_free(owner.group);
    EXPECT_EQ(interp::live_cells, cells_);
    EXPECT_EQ(interp::live_nodes, nodes_);
}

TEST_F(CellTest, ResetOfAVariableLengthGroupKeepsOneUnknownElement) {
    Cell* v = interp::cell_new(interp::VT_VARGROUP);
    interp::group_grow(v, 5);
    for (interp::ListNode* n = v->elems; n; n = n->next) {
        logic::bf_release(n->cell->on);
        n->cell->on = logic::bf_addref(logic::bf_one);
        n->cell->vflags = 0;
    }
    ASSERT_EQ(v->count, 5);
    interp::cell_reset(v);
    EXPECT_EQ(v->count, 1);
    EXPECT_EQ(v->elems->next, nullptr);
    Cell* e = v->elems->cell;
    EXPECT_EQ(e->on, logic::bf_zero);
    EXPECT_EQ(e->off, logic::bf_zero);
    EXPECT_EQ(e->vflags, interp::VF_DC);
    interp::cell_free(v);
    EXPECT_EQ(interp::live_cells, cells_);
    EXPECT_EQ(interp::live_nodes, nodes_);
}

TEST_F(CellTest, ResetOfAFixedGroupMakesEveryElementUnknown) {
    interp::GroupBuild g;
    for (int i = 0; i < 5; ++i) g.add(interp::cell_copy(i % 2 ? interp::true_cell : interp::false_cell));
    interp::cell_reset(g.group);
    EXPECT_EQ(g.group->count, 5);
    for (int i = 0; i < 5; ++i) {
        Cell* e = interp::group_element(g.group, i);
        EXPECT_EQ(e->on, logic::bf_zero) << i;
        EXPECT_EQ(e->off, logic::bf_zero) << i;
        EXPECT_EQ(e->vflags, interp::VF_DC) << i;
    }
    interp::cell_free(g.group);
    EXPECT_EQ(interp::live_cells, cells_);
}

TEST_F(CellTest, BooleanResetDuringTheCheckChangesNothing) {
    Cell* b = interp::cell_copy(interp::true_cell);
    driver::pass_no = 1;
    interp::cell_reset(b);
    EXPECT_EQ(b->on, logic::bf_one);
    EXPECT_EQ(b->off, logic::bf_zero);
    EXPECT_EQ(b->vflags, 0);
    driver::pass_no = 2;
    interp::cell_reset(b);
    EXPECT_EQ(b->on, logic::bf_zero);
    EXPECT_EQ(b->vflags, interp::VF_DC);
    interp::cell_free(b);
}

TEST_F(CellTest, IntegerToBooleanWarnsOnlyWhileExecuting) {
    load("x = 1;\n");
    source::next_token();
    interp::op_pos = source::tok_pos;
    Cell* two = interp::cell_new(interp::VT_INT);
    two->ival = 2;
    driver::pass_no = 1;
    EXPECT_EQ(interp::int_to_logic(two), interp::true_cell);
    EXPECT_EQ(diagnostics(), "");
    driver::pass_no = 2;
    EXPECT_EQ(interp::int_to_logic(two), interp::true_cell);
    EXPECT_EQ(diagnostics(),
              "*** file:  design.src \n"
              " **warning** line:   1  col:   1   int to bool conversion - integer value is not 0 or 1\n");
    two->ival = 0;
    EXPECT_EQ(interp::int_to_logic(two), interp::false_cell);
    interp::cell_free(two);
}

TEST_F(CellTest, CellsComeFromChunksOfFourAndAreReused) {
    // Drain the free list: the cell that needs new memory starts a chunk.
    std::vector<Cell*> taken;
    long before = logic::mem_in_use;
    while (logic::mem_in_use == before) taken.push_back(interp::cell_new(interp::VT_BLANK));
    long after_one_chunk = logic::mem_in_use;
    for (int i = 0; i < 3; ++i) taken.push_back(interp::cell_new(interp::VT_BLANK));
    EXPECT_EQ(logic::mem_in_use, after_one_chunk);
    taken.push_back(interp::cell_new(interp::VT_BLANK));
    EXPECT_GT(logic::mem_in_use, after_one_chunk);
    Cell* last = taken.back();
    interp::cell_free(last);
    EXPECT_EQ(interp::cell_new(interp::VT_BLANK), last);
    for (Cell* c : taken) interp::cell_free(c);
    EXPECT_EQ(interp::live_cells, cells_);
}

// The expression below gives one Boolean without needing any variable.
const char* const kBooleanExpr = "(1 @ 1) == (1 @ 0);\n";

TEST_F(CellTest, ResultUnderAConditionJoinsTheLevelListUntilFreed) {
    load(std::string(kBooleanExpr) + kBooleanExpr);
    Cell* cond = interp::cell_new(interp::VT_LOGIC);
    logic::bf_release(cond->on);
    logic::bf_release(cond->off);
    cond->on = literal(0, true);
    cond->off = literal(0, false);
    cond->vflags = 0;
    interp::cond_push(cond);
    interp::cell_free(cond);
    ASSERT_EQ(interp::cur_level, 1);

    Cell* first = interp::expr_eval(nullptr);
    ASSERT_NE(first, nullptr);
    source::skip_char();
    Cell* second = interp::expr_eval(nullptr);
    ASSERT_NE(second, nullptr);
    for (Cell* r : {first, second}) {
        EXPECT_EQ(r->type, interp::VT_LOGIC);
        EXPECT_EQ(r->vflags & interp::VF_LEVEL, 1);
        EXPECT_TRUE(r->vflags & interp::VF_TAGGED);
        EXPECT_TRUE(r->vflags & interp::VF_LINKED);
    }
    Cell* head = interp::cond_stack[0].assigned;
    EXPECT_EQ(head->next_assigned, second);
    EXPECT_EQ(second->next_assigned, first);
    EXPECT_EQ(first->prev_assigned, second);

    interp::cell_free(second);
    EXPECT_EQ(head->next_assigned, first);
    EXPECT_EQ(first->prev_assigned, head);
    interp::cell_free(first);
    EXPECT_EQ(head->next_assigned, nullptr);
    interp::cond_pop();
    EXPECT_EQ(interp::cond_depth, 0);
    EXPECT_EQ(interp::live_cells, cells_);
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(CellTest, ResultOutsideAnyConditionIsNeitherTaggedNorLinked) {
    load(kBooleanExpr);
    Cell* r = interp::expr_eval(nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, interp::VT_LOGIC);
    EXPECT_EQ(r->vflags & (interp::VF_TAGGED | interp::VF_LINKED), 0);
    EXPECT_EQ(r->on, logic::bf_zero);
    interp::cell_free(r);
    EXPECT_EQ(interp::live_cells, cells_);
}

}  // namespace
