// The entry of the exact minimizer. Until the exact minimizer
// exists, levels 2..62 get the level-1 cover of F against the complement of
// F and DC, and the result is not claimed minimal (unless it is one cube).
// The exact minimizer replaces this file; the driver only calls exact_cover.
#include "logic/sharp.h"
#include "minimize/minimize.h"

namespace minimize {

BF* exact_cover(BF* f, BF* dc, int level) {
    if (!dc) {
        if (logic::list_count(f->list) < 2) return logic::bf_addref(f);
        if (static_cast<int>(f->flags & logic::BF_LEVEL) >= level && !(f->flags & logic::BF_HAZARD_FREE)) {
            if (!(f->flags & logic::BF_MIN_TERMS)) min_terms = 0;
            if (!(f->flags & logic::BF_MIN_LITERALS)) min_literals = 0;
            return logic::bf_addref(f);
        }
    }
    Block* off = logic::list_complement(f->list);
    if (dc) {
        Block* cut = logic::list_sharp(off, dc->list);
        if (cut != off) {
            logic::list_free(off);
            off = cut;
        }
    }
    BF* r = logic::bf_new();
    r->list = expand_irredundant(f->list, off, dc ? 1 : 0);
    logic::list_free(off);
    if (!logic::list_at_most_one(r->list)) min_terms = min_literals = 0;
    return r;
}

}  // namespace minimize
