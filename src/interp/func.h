// User functions and the call parser.
#pragma once
#include "interp/cell.h"
#include "source/store.h"

namespace symbols { struct Symbol; }

namespace interp {

struct FuncRecord {
    symbols::Symbol* params;
    symbols::Symbol* params_tail;
    symbols::Symbol* locals;
    symbols::Symbol* locals_tail;
    const source::Segment* body_seg;   // null while the function has no body
    int body_off;
    int executing;
    int result_kind;
    Cell* result;
};

// Walks every function body in check mode (end of pass 1).
void check_function_bodies();

}  // namespace interp
