// User functions and the call parser.
#pragma once
#include "cells/cell.h"
#include "source/store.h"
#include "symbols/symtab.h"

namespace builtins { struct ArgFrame; }

namespace interp {

using symbols::FuncRecord;

// Reads a function declaration; the current token is its name.
void function_declaration(int result_kind);

// Walks every function body in check mode (end of pass 1).
void check_function_bodies();

// Parses a call at `name(` and runs it; the result cell, or null.
cells::Cell* call_parse();
// Binds the arguments and runs the body (pass 2); the result cell, or null.
cells::Cell* call_user(FuncRecord* f, builtins::ArgFrame& frame);

}  // namespace interp
