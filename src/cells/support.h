// The variables that a value depends on.
#pragma once
#include "cells/cell.h"

namespace cells {

// Ors into support[0 .. nwords-1] the variables that occur in the value as
// it stands after the current condition level: in pair_on, and in pair_off
// where the value may have don't-care points.  A signal contributes its own
// variable; a group each of its elements.
void value_support(Cell* value, logic::Word* support);

}  // namespace cells
