// The statement interpreter.
#pragma once
#include "cells/cell.h"
#include "source/store.h"
#include "symbols/symtab.h"

namespace interp {


// The context of the enclosing constructs, saved and restored by every loop,
// .switch and function call.
struct Context {
    cells::Cell* switch_state = nullptr;   // state group of the innermost .switch
    cells::Cell* next_state = nullptr;     // the group that jump and stay assign
    std::int32_t case_value = 0;    // last value of the latest label
    int loop_level = -1;            // stack index of the innermost loop entry
    int func_base = -1;             // stack index of the function's base entry
    symbols::FuncRecord* cur_function = nullptr;
};
extern Context ctx;


// Starts the interpreter for a run: the pools and constant cells, the
// condition stack, the statement context and the prototype cells.
void interp_init();

// setparam key value; changes one output setting.
void setparam_statement();

// Checks (pass 1) or executes (pass 2) one statement at the current token.
void stmt_execute();

}  // namespace interp
