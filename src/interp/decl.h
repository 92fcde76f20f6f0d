// Declaration and attribute statements: the declaration section of a source
// file, and the parameter types and locals of user functions.
#pragma once
#include "cells/cell.h"
#include "symbols/attrib.h"
#include "symbols/symtab.h"

namespace interp {

// The clock cell that every flip-flop's D input points to.
extern cells::Cell* clock_cell;

// Declares name[n] (the current character is the first after `[`): an array
// of `kind` elements, each with a part cell when with_part.
cells::Cell* declare_array(int kind, bool with_part, const char* name);

// 0 when a declaration was read (successfully or not), 1 when the current
// word begins none.
int declaration_statement();

// A function's local declared with "group": its elements are other
// variables (or its own constants), which a call must not reset.
bool is_group_alias(const symbols::Symbol* local);

// 0 when an attribute statement (*_attrib) was read, 1 when the current word
// begins none.
int attribute_statement();

// Reads the parenthesised attribute lists of a declaration; the value list of
// the first declared variable (the next ones follow through next_elem of the
// head), or null after a message.
symbols::AttrValue* parse_attrib_values(symbols::AttrDef* defs);
// Gives back the value lists from `from` on, which no declared variable
// took; with_texts also frees the texts of %s attributes, which all the
// lists of one declaration share.
void release_attrib_values(symbols::AttrValue* from, bool with_texts);

}  // namespace interp
