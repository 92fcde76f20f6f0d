// Value cells: pools, creation, copying, resetting and freeing.
#include "cells/cell.h"

#include <cstring>

#include "base/diag.h"
#include "base/run.h"
#include "cells/levels.h"
#include "cells/network.h"
#include "base/mem.h"

namespace cells {

using logic::BF;
using logic::bf_addref;
using logic::bf_release;

// Hands out, copies, resets and frees typed cells and the nodes that chain group elements. Both
// come from free lists refilled a chunk at a time, and a freed cell or node returns to its list,
// not to the allocator. Groups are handled recursively, element by element, and Boolean cells hold
// counted references to their functions. The current condition decides whether a copied Boolean
// value is tagged or linked to a level. cells_init has to come after bf_one and bf_zero exist,
// since the constant cells refer to them.
long live_cells = 0;
long live_nodes = 0;
Cell* true_cell = nullptr;
Cell* false_cell = nullptr;
Cell* scratch_int = nullptr;

namespace {

constexpr int CELL_CHUNK = 4;
constexpr int NODE_CHUNK = 8;

Cell* free_cells = nullptr;
ListNode* free_nodes = nullptr;

Cell* cell_take() {
    if (!free_cells) {
        auto* chunk = static_cast<Cell*>(base::mem_alloc(sizeof(Cell) * CELL_CHUNK));
        for (int i = 0; i < CELL_CHUNK; ++i)
            chunk[i].next_free = (i + 1 < CELL_CHUNK) ? &chunk[i + 1] : nullptr;
        free_cells = chunk;
    }
    Cell* c = free_cells;
    // next_free shares its storage with on, elems and text, so the link must be read before the
    // cell is cleared on the next line.
    free_cells = c->next_free;
    *c = Cell{};
    ++live_cells;
    return c;
}

// The link overwrites the first union member, so whatever the cell owned there must already have
// been released.
void cell_give_back(Cell* c) {
    c->type = VT_BLANK;
    c->next_free = free_cells;
    free_cells = c;
    --live_cells;
}

ListNode* node_take() {
    if (!free_nodes) {
        auto* chunk = static_cast<ListNode*>(base::mem_alloc(sizeof(ListNode) * NODE_CHUNK));
        for (int i = 0; i < NODE_CHUNK; ++i)
            chunk[i].next = (i + 1 < NODE_CHUNK) ? &chunk[i + 1] : nullptr;
        free_nodes = chunk;
    }
    ListNode* n = free_nodes;
    free_nodes = n->next;
    n->next = nullptr;
    n->cell = nullptr;
    ++live_nodes;
    return n;
}

// Vflags of a Boolean copy made under the current condition.
std::uint16_t copy_flags(const Cell* src) {
    // The level number and VF_LINKED are left out on purpose: the copy is in no level's list, and
    // level_unlink must not be tried on it.
    std::uint16_t f = src->vflags & VF_DC;
    if (current_cond != logic::bf_one) f |= VF_TAGGED;
    return f;
}

}  // namespace

void pools_reset() {
    free_cells = nullptr;
    free_nodes = nullptr;
}

// The previous node must be the last of its list, because its next pointer is overwritten; null
// starts a new list.
ListNode* node_append(ListNode* previous) {
    ListNode* n = node_take();
    if (previous) previous->next = n;
    return n;
}

ListNode* node_push(ListNode** head) {
    ListNode* n = node_take();
    n->next = *head;
    *head = n;
    return n;
}

// Frees the nodes only. The cells they point to stay alive, so an owner frees those first.
void nodes_free(ListNode* first) {
    while (first) {
        ListNode* next = first->next;
        first->next = free_nodes;
        first->cell = nullptr;
        free_nodes = first;
        --live_nodes;
        first = next;
    }
}

Cell* cell_new(int type) {
    Cell* c = cell_take();
    // The mask turns the creation request VT_VARGROUP into a plain group: 385 & 0xFF = 129, which
    // is VT_GROUP. Only DF_VARLEN tells the two apart afterwards.
    c->type = static_cast<std::uint16_t>(type & 0xFF);
    switch (type) {
    case VT_BLANK:
    case VT_SIGNAL:
    case VT_INT_ARRAY:
        break;
    case VT_LOGIC:
        c->on = bf_addref(logic::bf_zero);
        c->off = bf_addref(logic::bf_zero);
        // Both sets are empty, so a new Boolean value is don't-care everywhere.
        c->vflags = VF_DC;
        break;
    case VT_INT:
        c->ip = &c->ival;
        break;
    case VT_FUNCTION:
        // The function's record is attached by the symbol table.
        break;
    case VT_STRING:
        c->text = logic::block_new();
        logic::block_text(c->text)[0] = '\0';
        break;
    case VT_GROUP:
    case VT_SIGNAL_GROUP:
        // An empty group still has one node, with a null cell and a count of 0. That is why the
        // loops over elements also stop at a null cell.
        c->elems = node_append(nullptr);
        break;
    case VT_VARGROUP:
        c->elems = node_append(nullptr);
        c->elems->cell = cell_new(VT_LOGIC);
        c->count = 1;
        c->dflags = DF_VARLEN;
        break;
    default:
        base::internal_error(501);
    }
    return c;
}

void cell_free(Cell* c) {
    if (!c) return;
    switch (c->type) {
    case VT_BLANK:
    case VT_INT:
        break;
    case VT_LOGIC:
        // A linked cell has neighbours in its level's assignment list that would otherwise keep
        // pointing at a cell in the pool.
        if (c->vflags & VF_LINKED) level_unlink(c);
        bf_release(c->off);
        bf_release(c->on);
        bf_release(c->pair_off);
        bf_release(c->pair_on);
        break;
    case VT_STRING:
        logic::list_free(c->text);
        break;
    case VT_GROUP:
    case VT_SIGNAL_GROUP:
        // The elements of a borrowed group belong to someone else, so only its nodes are freed.
        // The flag shares its bit with VF_PAIR_DC, so it has this meaning on groups alone.
        if (!(c->vflags & VF_BORROWED))
            for (ListNode* n = c->elems; n; n = n->next) cell_free(n->cell);
        nodes_free(c->elems);
        break;
    default:
        base::internal_error(505);
    }
    cell_give_back(c);
}

// Gives an independent value: functions are shared by reference, elements are copied in turn.
// Names, declaration flags and the restricted pair are not carried over, and a null source gives
// null.
Cell* cell_copy(const Cell* src) {
    if (!src) return nullptr;
    Cell* c;
    if (is_group(src))
        c = cell_new(VT_GROUP);
    else if (src->type == VT_STRING)
        c = cell_new(VT_STRING);
    else {
        c = cell_new(VT_BLANK);
        c->type = src->type;
    }
    c->ival = src->ival;
    c->count = src->count;
    switch (src->type) {
    case VT_LOGIC:
    case VT_SIGNAL:
        c->type = VT_LOGIC;
        // In a signal the count is its variable number, which means nothing in the Boolean value
        // made from it.
        if (src->type == VT_SIGNAL) c->count = 0;
        c->on = bf_addref(src->on);
        c->off = bf_addref(src->off);
        c->vflags = copy_flags(src);
        break;
    case VT_INT:
        // The copy designates its own integer. The value is taken through src->ip, which need not
        // point at the source's own ival.
        c->ip = &c->ival;
        c->ival = *src->ip;
        c->vflags |= src->vflags & VF_DC;
        break;
    case VT_STRING:
        std::strcpy(logic::block_text(c->text), logic::block_text(src->text));
        c->vflags |= src->vflags & VF_DC;
        break;
    case VT_GROUP:
    case VT_SIGNAL_GROUP: {
        ListNode* last = c->elems;
        bool first = true;
        for (const ListNode* n = src->elems; n && n->cell; n = n->next) {
            if (!first) last = node_append(last);
            last->cell = cell_copy(n->cell);
            first = false;
        }
        break;
    }
    default:
        base::internal_error(801);
    }
    return c;
}

// Under a condition the new Boolean cell joins the current level, so that logic_need_pair can
// later restrict it to that level's condition. At cur_level 2 the flags are 0x1802, plus VF_DC if
// the source has it, and the condition used is cond_stack[1]. Integers and strings are not
// accepted.
Cell* cell_read(Cell* src) {
    if (!src) return nullptr;
    switch (src->type) {
    case VT_LOGIC:
    case VT_SIGNAL: {
        if (current_cond == logic::bf_one) return cell_copy(src);
        Cell* c = cell_new(VT_BLANK);
        c->type = VT_LOGIC;
        c->on = bf_addref(src->on);
        c->off = bf_addref(src->off);
        level_link(c);
        c->vflags = static_cast<std::uint16_t>((src->vflags & VF_DC) | cur_level | VF_TAGGED |
                                               VF_LINKED);
        return c;
    }
    case VT_GROUP:
    case VT_SIGNAL_GROUP: {
        Cell* c = cell_new(VT_GROUP);
        c->count = src->count;
        ListNode* last = c->elems;
        bool first = true;
        for (ListNode* n = src->elems; n && n->cell; n = n->next) {
            if (!first) last = node_append(last);
            last->cell = cell_read(n->cell);
            first = false;
        }
        return c;
    }
    default:
        base::internal_error(802);
    }
}

void cell_reset(Cell* c) {
    if (!c) return;
    switch (c->type) {
    case VT_LOGIC:
        // Boolean values are reset in the second pass only; the other types are reset in either
        // pass.
        if (base::pass_no != 2) return;
        if (c->vflags & VF_LINKED) level_unlink(c);
        bf_release(c->on);
        bf_release(c->off);
        bf_release(c->pair_on);
        bf_release(c->pair_off);
        c->on = bf_addref(logic::bf_zero);
        c->off = bf_addref(logic::bf_zero);
        c->pair_on = c->pair_off = nullptr;
        c->vflags = VF_DC;
        break;
    case VT_INT:
        *c->ip = 0;
        break;
    case VT_INT_ARRAY:
        for (int i = 0; i < c->count; ++i) c->ints[i] = 0;
        break;
    case VT_STRING:
        // The first block is kept, because a string cell has at least one; the link to the freed
        // blocks must be cleared.
        logic::list_free(c->text->next);
        c->text->next = nullptr;
        logic::block_text(c->text)[0] = '\0';
        break;
    case VT_GROUP:
        // A variable-length group shrinks back to the single element it was created with, while a
        // fixed group keeps its size and resets each element.
        if (c->dflags & DF_VARLEN) {
            ListNode* first = c->elems;
            for (ListNode* n = first->next; n; n = n->next) cell_free(n->cell);
            nodes_free(first->next);
            first->next = nullptr;
            cell_reset(first->cell);
            c->count = 1;
        } else {
            for (ListNode* n = c->elems; n && n->cell; n = n->next) cell_reset(n->cell);
        }
        break;
    default:
        base::internal_error(803);
    }
}

// An index outside 0 .. count-1 gives null. The walk is linear in the index.
Cell* group_element(const Cell* group, int i) {
    if (i < 0 || i >= group->count) return nullptr;
    const ListNode* n = group->elems;
    while (i-- > 0 && n) n = n->next;
    return n ? n->cell : nullptr;
}

// New elements take the group's symbol and its kind flags but not DF_VARLEN: 0x4040 passes on
// 0x0040. Growing from 1 to 4 appends elements 1, 2 and 3; an n no larger than the count changes
// nothing.
void group_grow(Cell* group, int n) {
    ListNode* last = group->elems;
    while (last->next) last = last->next;
    for (int i = group->count; i < n; ++i) {
        Cell* e = cell_new(VT_LOGIC);
        e->symbol = group->symbol;
        e->dflags = static_cast<std::uint16_t>(e->dflags | (group->dflags & DF_KIND_MASK));
        // A group without elements already has its first node, which is filled before any is
        // appended.
        if (i == 0 && !last->cell) {
            last->cell = e;
        } else {
            last = node_append(last);
            last->cell = e;
        }
    }
    if (n > group->count) group->count = n;
}

}  // namespace cells

namespace cells {

Cell* logic_new(logic::BF* on, logic::BF* off, std::uint16_t vflags) {
    // Starting from a blank cell matters: a VT_LOGIC cell would already hold two references to
    // bf_zero, which logic_set overwrites without releasing.
    return logic_set(cell_new(VT_BLANK), on, off, vflags);
}

GroupBuild::GroupBuild(int type) : group(cell_new(type)), last(group->elems) {}

void GroupBuild::add(Cell* element) {
    // The first element goes into the node that cell_new made; later ones get a node of their own.
    if (group->count > 0) last = node_append(last);
    last->cell = element;
    ++group->count;
}

void cells_init() {
    // The lists are emptied first, so the constant cells come from newly allocated chunks.
    pools_reset();
    sim_begun = false;
    true_cell = logic_new(bf_addref(logic::bf_one), bf_addref(logic::bf_zero), 0);
    true_cell->dflags = DF_NAMED;
    false_cell = logic_new(bf_addref(logic::bf_zero), bf_addref(logic::bf_one), 0);
    false_cell->dflags = DF_NAMED;
    scratch_int = cell_new(VT_INT);
    scratch_int->dflags = DF_NAMED;
}

}  // namespace cells
