// The support of a cube list.
#include "logic/support.h"

namespace logic {

void list_support(const Block* list, Word* support) {
    const int w_count = nwords;
    for (const Block* b = list; b; b = b->next)
        for (Word c = 0; c < b->count; ++c) {
            const Word* care = b->care + static_cast<int>(c) * w_count;
            for (int w = 0; w < w_count; ++w) support[w] |= care[w];
        }
}

}  // namespace logic
