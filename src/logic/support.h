// The support of a cube list: the variables that occur in any of its cubes.
#pragma once
#include "logic/bf.h"

namespace logic {

// Ors the care words of every cube of the list into support[0 .. nwords-1];
// a null list adds nothing.
void list_support(const Block* list, Word* support);

// True when variable k is in a support.
inline bool support_has(const Word* support, int k) { return (support[k / 32] >> (k % 32)) & 1u; }

}  // namespace logic
