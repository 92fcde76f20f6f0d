// Value cells: the typed run-time values and the storage of every variable.
#pragma once
#include <cstdint>
#include "logic/bf.h"

namespace symbols { struct Symbol; struct AttrValue; struct FuncRecord; }

namespace cells {

struct Cell;

// Group elements and other lists are chained through list nodes.
struct ListNode {
    ListNode* next;
    Cell* cell;
};

// Type tags.
constexpr std::uint16_t VT_BLANK        = 0;
constexpr std::uint16_t VT_LOGIC        = 1;
constexpr std::uint16_t VT_SIGNAL       = 2;
constexpr std::uint16_t VT_INT          = 4;
constexpr std::uint16_t VT_INT_ARRAY    = 5;
constexpr std::uint16_t VT_FUNCTION     = 6;
constexpr std::uint16_t VT_STRING       = 9;
constexpr std::uint16_t VT_GROUP        = 129;
constexpr std::uint16_t VT_SIGNAL_GROUP = 130;
constexpr int VT_VARGROUP               = 385;  // creation request only
constexpr std::uint16_t VT_GROUP_BIT    = 128;

// Value flags.
constexpr std::uint16_t VF_LEVEL    = 0x00FF;
constexpr std::uint16_t VF_MIN_AUTO = 0x0100;
constexpr std::uint16_t VF_MIN_OFF  = 0x0200;
constexpr std::uint16_t VF_MIN_ON   = 0x0400;
constexpr std::uint16_t VF_TAGGED   = 0x0800;
constexpr std::uint16_t VF_LINKED   = 0x1000;
constexpr std::uint16_t VF_PAIR_DC  = 0x2000;
constexpr std::uint16_t VF_BORROWED = 0x2000;  // on groups
constexpr std::uint16_t VF_DC       = 0x4000;  // on integers and strings: constant
constexpr std::uint16_t VF_DC_SEEN  = 0x8000;

// Declaration flags.
constexpr std::uint16_t DF_NAMED    = 0x8000;
constexpr std::uint16_t DF_VARLEN   = 0x4000;
constexpr std::uint16_t DF_OUTPUT   = 0x0040;
constexpr std::uint16_t DF_FLIPFLOP = 0x0020;
constexpr std::uint16_t DF_NODE     = 0x0010;
constexpr std::uint16_t DF_CLOCK    = 0x0008;
constexpr std::uint16_t DF_FF_MARK  = 0x0002;  // with DF_FLIPFLOP on flip-flops and D inputs
// On the function cells of outputs, nodes and flip-flops: something was
// assigned to the function in the second pass, and something was assigned
// to it after the simulation had begun (cells::sim_begun).
constexpr std::uint16_t DF_ASSIGNED      = 0x0001;
constexpr std::uint16_t DF_ASSIGNED_LATE = 0x0004;
constexpr std::uint16_t DF_KIND_MASK = 0x0070; // copied to elements a group grows by

struct Cell {
    std::uint16_t type;
    std::int32_t count;        // elements, or the variable number of a signal
    std::uint16_t vflags;
    std::uint16_t net_marks;
    std::uint16_t dflags;
    union {
        logic::BF* on;         // Boolean and signal cells
        ListNode* elems;       // groups: first list node
        std::int32_t* ints;    // integer arrays
        logic::Block* text;    // strings: first text block
        symbols::FuncRecord* func;  // functions
        Cell* next_free;       // cells on the free list
    };
    union {
        logic::BF* off;        // Boolean and signal cells
        std::int32_t* ip;      // integers: the integer the cell designates
    };
    std::int32_t ival;
    logic::BF* pair_on;
    logic::BF* pair_off;
    Cell* next_assigned;
    Cell* prev_assigned;
    symbols::Symbol* symbol;
    ListNode* net_list;
    Cell* part;
    symbols::AttrValue* attrs;
};

extern long live_cells;
extern long live_nodes;

extern Cell* true_cell;
extern Cell* false_cell;
extern Cell* scratch_int;

void pools_reset();
Cell* cell_new(int type);
// A new Boolean cell that takes over one reference to each function.
Cell* logic_new(logic::BF* on, logic::BF* off, std::uint16_t vflags);
// The same in a blank cell of the caller's.
inline Cell* logic_set(Cell* c, logic::BF* on, logic::BF* off, std::uint16_t vflags) {
    c->type = VT_LOGIC;
    c->on = on;
    c->off = off;
    c->vflags = vflags;
    return c;
}
void cell_free(Cell* cell);
Cell* cell_copy(const Cell* cell);
Cell* cell_read(Cell* cell);
void cell_reset(Cell* cell);

ListNode* node_append(ListNode* previous);
ListNode* node_push(ListNode** head);
void nodes_free(ListNode* first);

// The OFF set's cube list, computed (or taken from a complement partner)
// when the cell has none yet.
void logic_make_off(Cell* cell);
inline void logic_need_off(Cell* cell) {
    if (!cell->off || !cell->off->list) logic_make_off(cell);
}
void logic_off_from_on(Cell* cell);
void logic_on_from_off(Cell* cell);
void logic_need_pair(Cell* cell);
void logic_need_pair_off(Cell* cell);
void logic_pair_off_from_on(Cell* cell);
void logic_commit(Cell* cell);
// The restricted pair becomes the value (the cell stays in its list).
void logic_pair_to_main(Cell* cell);
void level_unlink(Cell* cell);
int logic_has_dc(Cell* cell);
// A Boolean variable that has never been given any value: don't-care
// everywhere and in no condition's list.
inline bool never_assigned(const Cell* c) {
    return (c->vflags & VF_DC) && !(c->vflags & (VF_TAGGED | VF_LINKED)) && logic::bf_empty(c->on) &&
           c->off->list && c->off->list->count == 0;
}
void logic_prefer_smaller(Cell* cell);

Cell* int_to_logic(const Cell* cell);
logic::BF* output_function(Cell* cell);
// True when output_function takes the OFF side: the cell was minimized in
// complemented form, or the default polarity is negative.
bool output_off_side(const Cell* cell);

// Empties the pools and makes the constant cells.
void cells_init();

// Grows a variable-length group so that it holds n elements.
void group_grow(Cell* group, int n);
// Element i of a group, or null.
Cell* group_element(const Cell* group, int i);

inline bool is_group(const Cell* c) { return (c->type & VT_GROUP_BIT) != 0; }
inline bool is_boolean(const Cell* c) { return c->type == VT_LOGIC || c->type == VT_SIGNAL; }

// Builds a group element by element (the group starts with no element).
struct GroupBuild {
    Cell* group;
    ListNode* last;
    explicit GroupBuild(int type = VT_GROUP);
    void add(Cell* element);
};

// A string literal at the current character read into a string value cell
// (the opening quote in hand); a literal has no length limit.
Cell* read_string_value();

// The tautology test: h is the constant one.
bool is_one(logic::BF* h);

}  // namespace cells
