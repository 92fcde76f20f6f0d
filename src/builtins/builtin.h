// Built-in functions: the argument frame, dispatch and argument checks.
#pragma once
#include "cells/cell.h"
#include "source/store.h"

namespace builtins {

constexpr int MAX_ARGS = 32;
constexpr int NAME_LEN = 40;

// arg_flags bits
constexpr unsigned char AF_TEMP = 1;    // the caller frees the cell after the call
constexpr unsigned char AF_CHECK = 2;   // the argument's type is to be checked

struct ArgFrame {
    char name[NAME_LEN + 1];
    cells::Cell* args[MAX_ARGS];
    source::SrcPos arg_pos[MAX_ARGS];   // slot 0 holds the `(` until an argument is read
    unsigned char arg_flags[MAX_ARGS];
    int nargs;
    int has_var_ref;
};

// Argument classes.
constexpr unsigned ARG_LOGIC        = 0x0001;
constexpr unsigned ARG_INPUT        = 0x0002;
constexpr unsigned ARG_OUTPUT       = 0x0004;
constexpr unsigned ARG_INT          = 0x0008;
constexpr unsigned ARG_INT_ARRAY    = 0x0010;
constexpr unsigned ARG_NODE         = 0x0020;
constexpr unsigned ARG_FF           = 0x0040;
constexpr unsigned ARG_STRING       = 0x0080;
constexpr unsigned ARG_GROUP        = 0x0100;
constexpr unsigned ARG_INPUT_GROUP  = 0x0200;
constexpr unsigned ARG_OUTPUT_GROUP = 0x0400;
constexpr unsigned ARG_NODE_GROUP   = 0x0800;
constexpr unsigned ARG_FF_GROUP     = 0x1000;
constexpr unsigned ARG_VARIABLE     = 0x4000;   // a declared variable, not an expression
constexpr unsigned ARG_BY_VALUE     = 0x8000;   // judged by the value's type

// Where the name of the built-in being run stands; messages about the call
// as a whole are reported there.
extern source::SrcPos call_pos;

// Runs the built-in named in the frame; null after a message.
cells::Cell* call_builtin(ArgFrame& frame);

// Argument checks: 0 when acceptable, 1 after a message.  In pass 2 only
// calls with a $v(code) argument are checked again.
int check_arg(ArgFrame& frame, int index, unsigned classes);
int check_args1(ArgFrame& frame, unsigned c1);
int check_args2(ArgFrame& frame, unsigned c1, unsigned c2);
int check_args3(ArgFrame& frame, unsigned c1, unsigned c2, unsigned c3);
int check_args_from(ArgFrame& frame, int first, unsigned classes);
int check_jk_args(ArgFrame& frame);

// Pass-2 argument values.
std::int32_t int_arg(const ArgFrame& frame, int index);

}  // namespace builtins
