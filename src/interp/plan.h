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

// Evaluates the expression that starts at the pending token (at the current
// character when none is pending) while executing: by its plan when the place
// has one that holds, otherwise by reading it and keeping its plan.  The
// result, messages and reader state are those of reading it.
cells::Cell* plan_eval();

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
// The plan of the statement at the pending token (the current character when
// none is pending) when it has one that holds, else null.
const StatementPlan* statement_plan();
const source::SrcPos& statement_plan_pos(const StatementPlan& p);
// Runs the assignment as reading it would, from its value on.
void statement_plan_run(const StatementPlan& p);

// Forgets every plan.
void plans_clear();

}  // namespace interp
