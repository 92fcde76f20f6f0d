// Built-in functions: the argument frame, dispatch and argument checks.
#pragma once
#include "interp/cell.h"
#include "source/store.h"

namespace builtins {

constexpr int MAX_ARGS = 32;
constexpr int NAME_LEN = 40;

// arg_flags bits
constexpr unsigned char AF_TEMP = 1;    // the caller frees the cell after the call
constexpr unsigned char AF_CHECK = 2;   // the argument's type is to be checked

struct ArgFrame {
    char name[NAME_LEN + 1];
    interp::Cell* args[MAX_ARGS];
    source::SrcPos arg_pos[MAX_ARGS];   // slot 0 holds the `(` until an argument is read
    unsigned char arg_flags[MAX_ARGS];
    int nargs;
    int has_var_ref;
};

// Runs the built-in named in the frame; null after a message.
interp::Cell* call_builtin(ArgFrame& frame);

}  // namespace builtins
