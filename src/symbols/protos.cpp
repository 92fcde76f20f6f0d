// The prototype cells that stand in for values during the syntax check: one
// per declarable kind, each with a private entry that carries its kind code.
#include "symbols/symtab.h"

#include "base/mem.h"

namespace symbols {

using namespace cells;
using logic::bf_addref;

namespace {

struct Proto {
    int kind;
    Cell* cell;
};
// make_prototypes registers exactly 13 kinds, so a further prototype needs a larger array.
Proto protos[13];
int proto_count = 0;

// A prototype owns a private entry with an empty name and its kind code.
Cell* own_entry(Cell* c, int kind) {
    // The entry joins no scope list, so name lookup cannot reach it. It exists so that code going
    // from a cell to its symbol finds a kind and a value.
    auto* s = static_cast<Symbol*>(base::mem_alloc(sizeof(Symbol)));
    s->next = nullptr;
    s->value = c;
    s->kind = kind;
    s->name = static_cast<char*>(base::mem_alloc(1));
    s->name[0] = '\0';
    s->hash_next = nullptr;
    s->hash = 0;
    c->symbol = s;
    c->dflags |= DF_NAMED;
    protos[proto_count++] = {kind, c};
    return c;
}

Cell* signal_shape() {
    Cell* c = cell_new(VT_SIGNAL);
    // A reference is taken for each side, because on and off both hold the shared zero function.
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
    // own_entry marks just the outer cell as named, so the part receives DF_NAMED here.
    c->part->dflags |= marks | DF_NAMED;
    return c;
}

Cell* one_element_group(int type, Cell* element, std::uint16_t marks) {
    Cell* g = cell_new(type);
    // Relies on cell_new giving a group its first list node. The element is shared with its scalar
    // prototype, not copied.
    g->elems->cell = element;
    g->count = 1;
    g->dflags |= marks;
    return g;
}

}  // namespace

void make_prototypes() {
    // Starting again at zero lets a repeated call refill the table from its first slot.
    proto_count = 0;
    own_entry(cell_new(VT_LOGIC), K_BOOL);
    Cell* out = cell_new(VT_LOGIC);
    out->dflags |= DF_OUTPUT;
    own_entry(out, K_OUTPUT);
    own_entry(signal_shape(), K_INPUT);
    own_entry(cell_new(VT_INT), K_INT);
    Cell* arr = cell_new(VT_INT_ARRAY);
    // The array's single element is the cell's own ival, so no separate storage is needed.
    arr->ints = &arr->ival;
    arr->count = 1;
    own_entry(arr, K_INT_ARRAY);
    Cell* node = own_entry(signal_with_part(DF_NODE), K_NODE);
    // The entry exists only once own_entry has run, so the link from the function cell back to the
    // variable is set afterwards.
    node->part->symbol = node->symbol;
    Cell* ff = own_entry(signal_with_part(DF_FLIPFLOP | DF_FF_MARK), K_FF);
    ff->part->symbol = ff->symbol;
    Cell* clock = cell_new(VT_LOGIC);
    clock->dflags |= DF_NAMED | DF_CLOCK;
    // The chain runs from the flip-flop to its D-input cell and from there to the clock cell.
    ff->part->part = clock;
    // proto_for_kind finds only what is already registered, so the scalar kinds must come before
    // the arrays built on them.
    own_entry(one_element_group(VT_GROUP, proto_for_kind(K_BOOL), 0),
              K_ARRAY + K_BOOL);
    own_entry(one_element_group(VT_GROUP, out, DF_OUTPUT), K_ARRAY + K_OUTPUT);
    own_entry(one_element_group(VT_SIGNAL_GROUP, proto_for_kind(K_INPUT), 0),
              K_ARRAY + K_INPUT);
    Cell* nodes = own_entry(one_element_group(VT_SIGNAL_GROUP, node, DF_NODE), K_ARRAY + K_NODE);
    // A second group runs parallel to the first: the same index gives the node in one and its
    // function cell in the other.
    nodes->part = one_element_group(VT_GROUP, node->part, DF_NODE | DF_NAMED);
    nodes->part->symbol = nodes->symbol;
    Cell* ffs = own_entry(one_element_group(VT_SIGNAL_GROUP, ff, DF_FLIPFLOP), K_ARRAY + K_FF);
    ffs->part = one_element_group(VT_GROUP, ff->part, DF_FLIPFLOP | DF_NAMED);
    ffs->part->symbol = ffs->symbol;
    own_entry(cell_new(VT_STRING), K_STRING);
}

// Array kinds are looked up by the sum K_ARRAY plus element kind. An unregistered kind gives null.
Cell* proto_for_kind(int kind) {
    for (int i = 0; i < proto_count; ++i)
        if (protos[i].kind == kind) return protos[i].cell;
    return nullptr;
}

}  // namespace symbols
