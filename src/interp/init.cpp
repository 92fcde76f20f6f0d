// Start of the interpreter: pools, condition stack, constant cells and the
// prototype cells that stand in for values during the syntax check.
#include <cstring>

#include "interp/cell.h"
#include "interp/cond.h"
#include "interp/stmt.h"
#include "logic/mem.h"
#include "symbols/symtab.h"

namespace interp {

using logic::bf_addref;
using symbols::K_ARRAY;

Cell* true_cell = nullptr;
Cell* false_cell = nullptr;
Cell* scratch_int = nullptr;

namespace {

struct Proto {
    int kind;
    Cell* cell;
};
Proto protos[13];
int proto_count = 0;

// A prototype owns a private entry with an empty name and its kind code.
Cell* own_entry(Cell* c, int kind) {
    auto* s = static_cast<symbols::Symbol*>(logic::mem_alloc(sizeof(symbols::Symbol)));
    s->next = nullptr;
    s->value = c;
    s->kind = kind;
    s->name = static_cast<char*>(logic::mem_alloc(1));
    s->name[0] = '\0';
    c->symbol = s;
    c->dflags |= DF_NAMED;
    protos[proto_count++] = {kind, c};
    return c;
}

Cell* signal_shape() {
    Cell* c = cell_new(VT_SIGNAL);
    c->on = bf_addref(logic::bf_zero);
    c->off = bf_addref(logic::bf_zero);
    c->vflags = VF_DC;
    return c;
}

// A signal prototype with its function cell (node) or D-input cell (flip-flop).
Cell* signal_with_part(std::uint16_t marks) {
    Cell* c = signal_shape();
    c->part = cell_new(VT_LOGIC);
    c->dflags |= marks;
    c->part->dflags |= marks | DF_NAMED;
    return c;
}

Cell* one_element_group(int type, Cell* element, std::uint16_t marks) {
    Cell* g = cell_new(type);
    g->elems->cell = element;
    g->count = 1;
    g->dflags |= marks;
    return g;
}

void make_prototypes() {
    proto_count = 0;
    own_entry(cell_new(VT_LOGIC), symbols::K_BOOL);
    Cell* out = cell_new(VT_LOGIC);
    out->dflags |= DF_OUTPUT;
    own_entry(out, symbols::K_OUTPUT);
    own_entry(signal_shape(), symbols::K_INPUT);
    own_entry(cell_new(VT_INT), symbols::K_INT);
    Cell* arr = cell_new(VT_INT_ARRAY);
    arr->ints = &arr->ival;
    arr->count = 1;
    own_entry(arr, symbols::K_INT_ARRAY);
    Cell* node = own_entry(signal_with_part(DF_NODE), symbols::K_NODE);
    node->part->symbol = node->symbol;
    Cell* ff = own_entry(signal_with_part(DF_FLIPFLOP | DF_FF_MARK), symbols::K_FF);
    ff->part->symbol = ff->symbol;
    Cell* clock = cell_new(VT_LOGIC);
    clock->dflags |= DF_NAMED | DF_CLOCK;
    ff->part->part = clock;
    own_entry(one_element_group(VT_GROUP, proto_for_kind(symbols::K_BOOL), 0),
              K_ARRAY + symbols::K_BOOL);
    own_entry(one_element_group(VT_GROUP, out, DF_OUTPUT), K_ARRAY + symbols::K_OUTPUT);
    own_entry(one_element_group(VT_SIGNAL_GROUP, proto_for_kind(symbols::K_INPUT), 0),
              K_ARRAY + symbols::K_INPUT);
    Cell* nodes = own_entry(one_element_group(VT_SIGNAL_GROUP, node, DF_NODE), K_ARRAY + symbols::K_NODE);
    nodes->part = one_element_group(VT_GROUP, node->part, DF_NODE | DF_NAMED);
    nodes->part->symbol = nodes->symbol;
    Cell* ffs = own_entry(one_element_group(VT_SIGNAL_GROUP, ff, DF_FLIPFLOP), K_ARRAY + symbols::K_FF);
    ffs->part = one_element_group(VT_GROUP, ff->part, DF_FLIPFLOP | DF_NAMED);
    ffs->part->symbol = ffs->symbol;
    own_entry(cell_new(VT_STRING), symbols::K_STRING);
}

}  // namespace

void interp_init() {
    pools_reset();
    cond_reset();
    ctx = Context{};
    true_cell = logic_new(bf_addref(logic::bf_one), bf_addref(logic::bf_zero), 0);
    true_cell->dflags = DF_NAMED;
    false_cell = logic_new(bf_addref(logic::bf_zero), bf_addref(logic::bf_one), 0);
    false_cell->dflags = DF_NAMED;
    scratch_int = cell_new(VT_INT);
    scratch_int->dflags = DF_NAMED;
    make_prototypes();
}

Cell* proto_for_kind(int kind) {
    for (int i = 0; i < proto_count; ++i)
        if (protos[i].kind == kind) return protos[i].cell;
    return nullptr;
}

}  // namespace interp
