// The checks of --lint (base/lint.h): each is called where its mistake can
// be seen and warns only while the option is on.
#pragma once
#include <cstdint>

#include "base/position.h"
#include "cells/cell.h"
#include "symbols/symtab.h"

namespace builtins {

// An assignment of a group to a group of fewer elements: warns when an
// element that is cut off is not the constant false, naming the width of
// the value (up to its last such element) and of the target.
void lint_cut_value(const cells::Cell* target, const cells::Cell* value, const base::SrcPos* pos);

// A case value of a .switch that the state group cannot hold.
void lint_case_value(const cells::Cell* state, std::int32_t value, const base::SrcPos* pos);

// Remembers where a design variable (input, output, node or flip-flop) was
// declared, for the checks at the end of the run.
void lint_note_declaration(const symbols::Symbol* variable, const base::SrcPos& pos);

// writepla: every variable that one of the values reads must be in the
// input group, else each of its terms loses that variable.
void lint_input_group(const cells::Cell* inputs, const cells::ListNode* values, const base::SrcPos* pos);

// At the end of the executed program: outputs, nodes and flip-flops that
// were never assigned, and inputs that no function reads.
void lint_after_run();

}  // namespace builtins
