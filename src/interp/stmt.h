// The statement interpreter.
#pragma once
#include "interp/cell.h"
#include "source/store.h"

namespace interp {

struct FuncRecord;

// The context of the enclosing constructs, saved and restored by every loop,
// .switch and function call.
struct Context {
    Cell* switch_state = nullptr;   // state group of the innermost .switch
    Cell* next_state = nullptr;     // the group that jump and stay assign
    std::int32_t case_value = 0;    // last value of the latest label
    int loop_level = -1;            // stack index of the innermost loop entry
    int func_base = -1;             // stack index of the function's base entry
    FuncRecord* cur_function = nullptr;
};
extern Context ctx;

extern source::SrcPos stmt_pos;   // first token of the statement in hand

// Checks (pass 1) or executes (pass 2) one statement at the current token.
void stmt_execute();

}  // namespace interp
