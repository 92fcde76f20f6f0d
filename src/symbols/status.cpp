// Status codes of design variables: encoding and decoding.
#include "symbols/status.h"

#include "base/diag.h"
#include "base/run.h"
#include "symbols/symtab.h"

namespace symbols {

using cells::Cell;

namespace {

// The marks sit on the variable as well as on its function cell, so a true result does not tell
// which of the two c is.
bool has_function_cell(const Cell* c) { return (c->dflags & (cells::DF_NODE | cells::DF_FLIPFLOP)) != 0; }

int position_in(const Cell* group, const Cell* element) {
    int i = 0;
    for (const cells::ListNode* n = group->elems; n && n->cell; n = n->next, ++i)
        if (n->cell == element) return i;
    return -1;
}

// The three flag bits of a value cell.
std::int32_t value_flags(Cell* v) {
    // A missing part or a cell that is not plain logic contributes no flags, so callers may pass a
    // null part.
    if (!v || v->type != cells::VT_LOGIC) return 0;
    std::int32_t flags = 0;
    if (cells::logic_has_dc(v)) flags |= ST_DONT_CARE;
    if (v->vflags & (cells::VF_MIN_OFF | cells::VF_MIN_ON)) flags |= ST_MINIMIZED;
    if (cells::output_off_side(v)) flags |= ST_NEGATIVE;
    return flags;
}

}  // namespace

Cell* status_variable(Cell* c) {
    // Goes through the shared entry to its own cell. Without an entry or a value there, c stands
    // for itself.
    if (has_function_cell(c) && c->symbol && c->symbol->value) return c->symbol->value;
    return c;
}

int status_class(const Cell* v) {
    switch (declared_kind(v)) {
    case K_INPUT: return SC_INPUT;
    case K_OUTPUT: return SC_OUTPUT;
    case K_NODE: return SC_NODE;
    case K_FF: return SC_FF;
    default: return SC_BOOL;
    }
}

Cell* status_group(int cls) {
    switch (cls) {
    case SC_INPUT: return univ_inpgroup;
    case SC_OUTPUT: return univ_outgroup;
    case SC_NODE: return univ_ndgroup;
    case SC_FF: return univ_ffgroup;
    default: return nullptr;
    }
}

std::int32_t status_code(Cell* cell) {
    Cell* v = status_variable(cell);
    int cls = status_class(v);
    // A node at position 5 gives 2 << 16 = 0x20000, then 0x20005 with the position. If its
    // function is minimized, ST_MINIMIZED makes it 0x220005.
    std::int32_t code = cls << ST_CLASS_SHIFT;
    if (cls != SC_BOOL) {
        int position = position_in(status_group(cls), v);
        if (position < 0) base::internal_error(2701);
        code |= position;
    }
    // An input's code ends here, with class and position but no value flags.
    if (cls == SC_INPUT) return code;
    // The function of a node or flip-flop lives in part, so the flags are read there; outputs and
    // Booleans carry it themselves.
    return code | value_flags(cls == SC_NODE || cls == SC_FF ? v->part : v);
}

Cell* var_by_status(std::int32_t code) {
    // The three value flags are masked away, so 0x220005 and 0x20005 name the same node. Classes
    // above 3 have no group and end in the message.
    Cell* group = status_group((code & ST_CLASS) >> ST_CLASS_SHIFT);
    int position = code & ST_DECODED;
    if (!group || position >= group->count) {
        base::report_d(static_cast<long>(static_cast<std::uint32_t>(code)), base::Msg::IllegalStatusCode,
                       base::Severity::AbandonStatement, &base::op_pos);
        return nullptr;
    }
    // The position is known to be below the group's count here, and the mask keeps it from being
    // negative.
    return cells::group_element(group, position);
}

}  // namespace symbols
