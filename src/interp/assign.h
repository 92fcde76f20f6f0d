// Assignment of values to variables under the current Boolean condition.
#pragma once
#include "cells/cell.h"
#include "source/store.h"

namespace interp {

constexpr int MODE_WARN = 0;   // `=`: a conflicting redefinition is reported
constexpr int MODE_QUIET = 1;  // `:=` and `<=`

// The value inside the current condition (not the constant one), don't-care
// outside it, in r, a cell of the caller's that is not taken from the pool
// (made blank first).  A product that fits one block is built in
// `on` (`off`); the caller lets the two functions go with bf_release_local.
void restrict(const cells::Cell* value, cells::Cell& r, logic::LocalBF& on, logic::LocalBF& off);
// Whether r contradicts the target's old value; warns for mode 0.
int overlap(const cells::Cell* target, const cells::Cell* r, int mode, int element_no);
// Merges a value into the target's ON/OFF pair (or its restricted pair);
// the result is the target's VF_DC (VF_PAIR_DC) bit.
int merge(cells::Cell* target, const cells::Cell* value, int conflict);
int merge_pair(cells::Cell* target, const cells::Cell* r, int conflict);

// 0 on success, 1 after a message.
int assign(cells::Cell* target, cells::Cell* value, int mode, int element_no);
// assign of a Boolean value to a Boolean variable while executing, whose
// kinds the caller knows.
int assign_boolean(cells::Cell* target, cells::Cell* value, int mode, int element_no);
void assignment_statement();

// What the text of an assignment up to its value says: the target and how
// to assign to it.
struct AssignHead {
    cells::Cell* target = nullptr;
    bool element = false;         // an element of an integer array ...
    int index = 0;                // ... this one
    int mode = MODE_WARN;
    bool reset_first = false;     // `<=`: the target is emptied first
    source::SrcPos target_pos;
    source::SrcPos assign_pos;    // the assignment operator
};
// The rest of an assignment, from its value on (the reader at the value).
// Reading goes on after its ';' unless `then_read` is false (a caller that
// sets the reader itself before it reads again).
void assignment_finish(const AssignHead& head, bool then_read = true);

}  // namespace interp
