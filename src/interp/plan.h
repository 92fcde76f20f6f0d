// Expression plans.  While executing, an expression read at a place in the
// store is kept as the steps it took (its operands and operators in the
// order they were applied) with the state of the reader after it; the next
// time the same place is evaluated the steps run again without reading the
// text.  The store never changes, so only the names can find other variables
// later; a plan holds while the scopes stay as they were when it was made.
#pragma once
#include <cstdint>
#include "cells/cell.h"
#include "source/store.h"

namespace symbols { struct Symbol; }

namespace interp {

// Plans are made and used (the default); without them every evaluation
// reads its text, as the tests that compare the two ask.
extern bool plans_enabled;

// Evaluates the expression that starts at the pending token (at the current
// character when none is pending) while executing: by its plan when the place
// has one that holds, otherwise by reading it and keeping its plan.  The
// value, messages and reader state are those of reading it.  False after a
// message; otherwise *cell is the value, or null when the value is the plain
// integer *value (a constant when *constant).
bool plan_eval_plain(cells::Cell** cell, std::int32_t* value, bool* constant);

// The plan kept for the expression whose evaluation started at `at` (where
// the reader stood), whether it still holds or not; null when there is none.
// A plan keeps its address until plans_clear, so a caller may keep it.
struct Plan;
const Plan* plan_at(source::Mark at);

// The value of the expression of plan v (null: none) from the plan alone,
// without the reader, for a caller that sets the reader itself before it
// reads again: false, with nothing changed, where the plan no longer holds
// or the value is not an integer computed by integer steps that succeed (it
// is then evaluated as usual).
bool plan_eval_int(const Plan* v, std::int32_t* value);

// The same for a Boolean condition between '(' and ')' made of Boolean
// operators on Boolean variables: null where it takes more.  A condition
// that is one variable is that variable's own cell (*borrowed), which the
// caller only reads.
cells::Cell* plan_eval_bool(const Plan* v, bool* borrowed);

// Moves the reader past the expression at the reader when the place has a
// plan that holds; false (the reader unmoved) otherwise.
bool plan_skip_expression();

// What the parser tells the plan being made, in the order of evaluation;
// nothing happens while no plan is being made.
void plan_note_ref(symbols::Symbol* entry, const cells::Cell* cell);
void plan_note_int(std::int32_t value);
// An operator about to be applied at pos (prefix operators too).
void plan_note_op(int code, const source::SrcPos& pos);
// The expression took a step that a plan does not repeat (a call, a string,
// an indexed or suffixed reference, an expression inside it): it is read
// every time.
void plan_spoil();

// Statement plans: an assignment to a bare name, kept by the place of its
// first token with what its text says up to the value.
struct AssignHead;
struct StatementPlan;
// Keeps the plan of the assignment whose first token is at `at` and starts
// at pos; the reader stands at its value.
void plan_keep_assignment(source::Mark at, const source::SrcPos& pos, symbols::Symbol* entry,
                          const AssignHead& head);
// The assignment whose first token is at `at` ran to its end: the reader
// stands where reading goes on after it.
void plan_note_assignment_end(source::Mark at);
// The plan of the statement at the pending token (the current character when
// none is pending) when it has one that holds, else null.
const StatementPlan* statement_plan();
const source::SrcPos& statement_plan_pos(const StatementPlan& p);
// Runs the assignment as reading it would, from its value on; reading goes
// on after it unless `then_read` is false (see assignment_finish).
void statement_plan_run(const StatementPlan& p, bool then_read = true);
// Runs an assignment of integer arithmetic to an integer variable from the
// plans alone, without the reader, for a statement whose successor sets the
// reader for itself (see statement_plan_run with `then_read` false).  False,
// with nothing changed, where it takes more than that (a value that is not
// an integer, a step that fails, a plan that no longer holds): the statement
// then runs as usual.
bool statement_plan_run_int(const StatementPlan& p);
// The same for an assignment to a Boolean variable of Boolean operators on
// Boolean variables (a variable's OFF set at hand where an operator reads
// it); the value is never level-linked, since the assignment reads only its
// functions and whether it has don't-cares.
bool statement_plan_run_bool(const StatementPlan& p);
// The plan's names still find the variables they found.
bool statement_plan_holds(const StatementPlan& p);
// Moves the reader past the statement, where reading went on after it the
// last time it ran; false when it never ran to its end.
bool statement_plan_skip(const StatementPlan& p);

// Forgets every plan.
void plans_clear();

}  // namespace interp
