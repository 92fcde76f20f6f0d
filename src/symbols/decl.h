// Declaration and attribute statements.
#pragma once

namespace interp { struct Cell; }

namespace symbols {

// The clock cell that every flip-flop's D input points to.
extern interp::Cell* clock_cell;

// Declares name[n] (the current character is the first after `[`): an array
// of `kind` elements, each with a part cell when with_part.
interp::Cell* declare_array(int kind, bool with_part, const char* name);

// 0 when a declaration was read (successfully or not), 1 when the current
// word begins none.
int declaration_statement();

struct Symbol;
// A function's local declared with "group": its elements are other
// variables (or its own constants), which a call must not reset.
bool is_group_alias(const Symbol* local);
int attribute_statement();

}  // namespace symbols
