// The disjoint sharp and the cube-list tests shared by the minimizers.
#pragma once
#include "logic/bf.h"

namespace logic {

extern int sharp_touched;

// Called now and then while a sharp or a complement works (about once per
// thousand cubes looked at), so that a long one can be interrupted; none
// when null.
extern void (*sharp_poll)();

// A AND NOT B as pairwise disjoint pieces; A itself when nothing was done.
Block* list_sharp(Block* a, const Block* b);
int cube_disjoint_from_list(const Block* c, const Block* l);
int lists_disjoint(const Block* l1, const Block* l2);
Block* list_compact(const Block* l);

// The forms behind list_sharp and cube_disjoint_from_list: one for any W,
// and ones that keep each cube half in one machine word, used when W is 1
// (and, for the sharp, 2). All give the same results in the same order and
// set sharp_touched alike.
Block* list_sharp_any(Block* a, const Block* b);
Block* list_sharp_w1(Block* a, const Block* b);
Block* list_sharp_w2(Block* a, const Block* b);
int cube_disjoint_from_list_any(const Block* c, const Block* l);
int cube_disjoint_from_list_w1(const Block* c, const Block* l);

// Dead cube slots of working lists: care word 0 = 0, value word 0 = all ones.
inline bool cube_dead(const Block* b, int off) {
    return b->care[off] == 0 && b->value[off] == 0xFFFFFFFFu;
}
inline void cube_mark_dead(Block* b, int off) {
    b->care[off] = 0;
    b->value[off] = 0xFFFFFFFFu;
}

}  // namespace logic
