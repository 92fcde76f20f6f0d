// User functions and the call parser.
#pragma once
#include "interp/cell.h"
#include "source/store.h"
#include "symbols/symtab.h"

namespace interp {

struct FuncRecord {
    symbols::SymList params;
    symbols::SymList locals;
    const source::Segment* body_seg;   // null while the function has no body
    int body_off;
    int executing;
    int result_kind;
    Cell* result;
};

// Walks every function body in check mode (end of pass 1).
void check_function_bodies();

// Parses a call at `name(` and runs it; the result cell, or null.
Cell* call_parse();

}  // namespace interp
