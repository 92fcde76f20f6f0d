// Attribute queries and status lists: what a design program can ask about
// its own declarations.
#pragma once
#include "builtins/builtin.h"

namespace builtins {

cells::Cell* builtin_get_status(ArgFrame& frame);
cells::Cell* builtin_isused_input(ArgFrame& frame);
cells::Cell* builtin_get_attrib_num(ArgFrame& frame);
cells::Cell* builtin_get_attrib_str(ArgFrame& frame);
cells::Cell* builtin_get_attrib_status(ArgFrame& frame);
cells::Cell* builtin_general_attrib_info(ArgFrame& frame);
cells::Cell* builtin_general_attrib_str(ArgFrame& frame);
cells::Cell* builtin_general_attrib_num(ArgFrame& frame);
cells::Cell* builtin_get_list_status(ArgFrame& frame);
cells::Cell* builtin_get_literals_status(ArgFrame& frame);
cells::Cell* builtin_add_literals_status(ArgFrame& frame);
cells::Cell* builtin_add_dependents_status(ArgFrame& frame);
cells::Cell* builtin_add_status_by_attrib(ArgFrame& frame);

}  // namespace builtins
