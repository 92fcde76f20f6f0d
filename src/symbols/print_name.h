// The printed name of a variable or of one element of a group, as the
// equation writer, the simulator's messages and the waveform recorder show
// it: the declared name with the index and flip-flop notations of the
// output settings.
#pragma once
#include "cells/cell.h"

namespace symbols {

constexpr int PRINT_NAME_MAX = 80;

// The printed name of a value (at most PRINT_NAME_MAX characters); 1 with
// "???" when no variable stands behind the value.  While a program is only
// checked the name is empty.
int var_print_name(const cells::Cell* value, char* buffer);

}  // namespace symbols
