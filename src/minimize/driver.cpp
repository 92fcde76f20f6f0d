// The minimization driver: the skip test, the working copy of a
// variable in the cube space narrowed to its support, the heuristic and
// exact paths in one or both polarities, and the storing of the result with
// the marks and flags that say how good it is.
#include <bit>
#include <cstdio>

#include "base/files.h"
#include "base/settings.h"
#include "symbols/print_name.h"
#include "base/run.h"
#include "minimize/minimize.h"

namespace minimize {

using cells::Cell;
using logic::bf_addref;
using logic::bf_release;
using logic::list_count;

// Verdicts over all variables handled since minimize_init. minimize_variable only clears them, so
// one cover without proof keeps them at 0 until the next minimize_init.
int all_min_terms = 1;
int all_min_literals = 1;

namespace {

// Level stored for a cover proven minimal. It compares at or above any requested level up to 63,
// so asking for a higher level later does not by itself cause a new search.
constexpr std::uint32_t LEVEL_PROVEN = 63;

// The most cubes an OFF-set built for the level-1 cover of a function too
// wide for the exact minimizer may take.
constexpr long WIDE_OFF_SET_LIMIT = 1L << 20;

int level_of(const BF* h) { return static_cast<int>(h->flags & logic::BF_LEVEL); }

void verbose_name(Cell* cell) {
    if (!base::verbose) return;
    char name[symbols::PRINT_NAME_MAX + 1];
    symbols::var_print_name(cell, name);
    base::out_format(stdout, "** minimizing %s  ", name);
}

void verbose_reduction(long before, long after) {
    if (base::verbose) base::out_format(stdout, "PT reduction: %d -> %d\n", static_cast<int>(before), static_cast<int>(after));
}

// The mode that default_polarity gives (mode 3).
int mode_from_setting() {
    if (settings::polarity_mode == settings::POL_NEG) return 1;
    if (settings::polarity_mode == settings::POL_PROG) return 2;
    return 0;
}

// A list written cube by cube at a given width, independent of the globals.
struct WidthWriter {
    Block* head;
    Block* tail;
    int w;
    int per_block;
    // The list starts with one block that holds no cube, so converting an empty list still gives a
    // list with a head block and not a null pointer.
    WidthWriter(int width, int per) : head(logic::block_new()), tail(head), w(width), per_block(per) {}
    // Word offset of a new cube slot, its words cleared.
    int slot() {
        // A block is added only when a cube needs a place, so an exactly full last block is not
        // followed by an empty one.
        if (static_cast<int>(tail->count) >= per_block) {
            Block* b = logic::block_new();
            tail->next = b;
            tail = b;
        }
        const int off = static_cast<int>(tail->count++) * w;
        // The callers set bits with OR, so anything left over in the slot would turn into extra
        // literals of the new cube.
        for (int k = 0; k < w; ++k) tail->value[off + k] = tail->care[off + k] = 0;
        return off;
    }
};

}  // namespace

void minimize_init() {
    scratch_reset();
    for (Word& w : hazard_vars) w = 0;
    hazard_active = 0;
    all_min_terms = all_min_literals = 1;
    min_terms = min_literals = 1;
}

// ---- the narrowed space ----

int narrow_space(Frame& fr) {
    // The widths are saved before any return, because restore_space compares the saved word count
    // with the global one: when nothing is narrowed they are equal and it does nothing.
    fr.nwords = logic::nwords;
    fr.cubes_per_block = logic::cubes_per_block;
    fr.active_vars = logic::active_vars;
    if (logic::nwords < 2) return 0;
    int n = 0;
    for (int w = 0; w < fr.nwords; ++w) {
        // The base of a word is the number of support variables in the words below it. With 5, 0
        // and 40 support bits in three words the bases are 0, 5 and 5, and the total is 45.
        fr.base[w] = static_cast<std::int16_t>(n);
        n += std::popcount(fr.support[w]);
    }
    fr.support_count = n;
    const int narrowed = (n + 31) / 32;
    // 45 support variables need 2 words, which pays off only when the full space has 3 or more. An
    // empty support also stays at full width, since 0 words would make the division below fail.
    if (n == 0 || narrowed >= logic::nwords) return 0;
    // From here on the list functions that read these globals work at the narrowed width, until
    // restore_space puts the saved values back. Cubes still stored at full width must be read with
    // the frame's word count.
    logic::nwords = narrowed;
    logic::cubes_per_block = logic::MAX_NWORDS / narrowed;
    logic::active_vars = n;
    return 1;
}

// The j-th support variable (ascending) becomes narrowed position j.
Block* project_list(const Block* list, const Frame& fr) {
    // The source list is still in the full width while the globals already describe the narrowed
    // one, so the input stride comes from the frame and the output stride from the globals.
    const int fw = fr.nwords;
    WidthWriter out(logic::nwords, logic::cubes_per_block);
    for (const Block* b = list; b; b = b->next) {
        const int n = static_cast<int>(b->count);
        for (int i = 0; i < n; ++i) {
            const Word* v = b->value + i * fw;
            const Word* c = b->care + i * fw;
            const int off = out.slot();
            Word* dv = out.tail->value + off;
            Word* dc = out.tail->care + off;
            for (int w = 0; w < fw; ++w) {
                const Word sup = fr.support[w];
                // Literals of variables outside the support are dropped. The cube itself is kept,
                // even when no literal of it remains.
                Word bits = c[w] & sup;
                if (!bits) continue;
                if (sup == 0xFFFFFFFFu) {
                    // A full support word moves as a whole (possibly split
                    // over two narrowed words).
                    const int j = fr.base[w];
                    const int dw = j / 32;
                    const int sh = j % 32;
                    dc[dw] |= bits << sh;
                    dv[dw] |= (v[w] & bits) << sh;
                    // With base 40 the shift is 8: bits 0 to 23 land in narrowed word 1 and bits
                    // 24 to 31 at the bottom of word 2. A shift of 0 needs no second word and must
                    // not get here, as shifting a 32-bit word by 32 is undefined.
                    if (sh && dw + 1 < logic::nwords) {
                        dc[dw + 1] |= bits >> (32 - sh);
                        dv[dw + 1] |= (v[w] & bits) >> (32 - sh);
                    }
                    continue;
                }
                for (; bits; bits &= bits - 1) {
                    const Word bit = bits & (~bits + 1);
                    // The rank of the variable within its word is the number of support bits below
                    // it. For support bits 1, 2 and 4, variable bit 4 has two below it and goes to
                    // base + 2.
                    const int j = fr.base[w] + std::popcount(sup & (bit - 1));
                    const Word nb = Word{1} << (j % 32);
                    dc[j / 32] |= nb;
                    if (v[w] & bit) dv[j / 32] |= nb;
                }
            }
        }
    }
    return out.head;
}

// Inverse of project_list for the variables of the support. It must run while the globals still
// hold the narrowed width, because it takes the input stride from them and the output stride from
// the frame.
Block* unproject_list(const Block* list, const Frame& fr) {
    // Full variable number of every narrowed position.
    std::int16_t var_of[logic::MAX_NWORDS * 32];
    int j = 0;
    for (int w = 0; w < fr.nwords; ++w)
        for (Word bits = fr.support[w]; bits; bits &= bits - 1)
            var_of[j++] = static_cast<std::int16_t>(w * 32 + std::countr_zero(bits));
    // The table is filled only up to the support count, so the narrowed cubes may have care bits
    // only at positions below it. Support bits 1, 2 and 4 of word 1 alone give the entries 33, 34
    // and 36.
    const int nw = logic::nwords;
    WidthWriter out(fr.nwords, fr.cubes_per_block);
    for (const Block* b = list; b; b = b->next) {
        const int n = static_cast<int>(b->count);
        for (int i = 0; i < n; ++i) {
            const Word* v = b->value + i * nw;
            const Word* c = b->care + i * nw;
            const int off = out.slot();
            Word* dv = out.tail->value + off;
            Word* dc = out.tail->care + off;
            for (int w = 0; w < nw; ++w)
                for (Word bits = c[w]; bits; bits &= bits - 1) {
                    const int pos = w * 32 + std::countr_zero(bits);
                    const int k = var_of[pos];
                    const Word kb = Word{1} << (k % 32);
                    dc[k / 32] |= kb;
                    if (v[w] & (bits & (~bits + 1))) dv[k / 32] |= kb;
                }
        }
    }
    return out.head;
}

// Builds the cell that the minimizers work on, so that the variable keeps its own covers until
// minimize_variable stores a result. When narrowing succeeds the globals are changed on return,
// and the caller must call restore_space on its result.
Cell* prepare_working_cell(Cell* cell, Frame& fr) {
    int narrowed = 0;
    if (logic::nwords < 2) {
        fr.nwords = logic::nwords;
        fr.cubes_per_block = logic::cubes_per_block;
        fr.active_vars = logic::active_vars;
    } else {
        const int W = logic::nwords;
        for (int w = 0; w < logic::MAX_NWORDS; ++w) fr.support[w] = 0;
        auto gather = [&](const Block* l) {
            for (const Block* b = l; b; b = b->next) {
                const int n = static_cast<int>(b->count);
                for (int i = 0; i < n; ++i)
                    for (int w = 0; w < W; ++w) fr.support[w] |= b->care[i * W + w];
            }
        };
        gather(cell->on->list);
        // With don't-cares the OFF-set is information of its own, so its variables count towards
        // the support. Without them it is just the complement of the ON-set and adds no variable
        // the function depends on.
        if ((cell->vflags & cells::VF_DC) && cell->off->list) gather(cell->off->list);
        narrowed = narrow_space(fr);
    }
    Cell* work;
    if (narrowed) {
        work = cells::cell_new(cells::VT_BLANK);
        work->type = cells::VT_LOGIC;
        work->on = logic::bf_new();
        work->on->list = project_list(cell->on->list, fr);
        if (cell->off->list) {
            work->off = logic::bf_new();
            work->off->list = project_list(cell->off->list, fr);
            // The two handles are complements of each other only when there are no don't-cares;
            // otherwise the points in neither list would be lost by treating one as the negation
            // of the other.
            if (!(cell->vflags & cells::VF_DC)) {
                work->on->complement = work->off;
                work->off->complement = work->on;
            }
        } else {
            cells::logic_off_from_on(work);
        }
    } else {
        work = cells::cell_copy(cell);
    }
    work->vflags = cell->vflags;
    work->net_marks = cell->net_marks;
    // The flags must come along, since heuristic_cover and exact_cover read the level and the
    // hazard mark from the working handles to decide whether a cover can be returned as it is.
    work->on->flags = cell->on->flags;
    work->off->flags = cell->off->flags;
    return work;
}

// Brings a result back to the full width inside its own handle, so the caller's pointer stays
// valid. The list is converted first and the globals are set afterwards, as unproject_list depends
// on the narrowed values.
void restore_space(BF* r, Frame& fr) {
    if (fr.nwords == logic::nwords) return;
    Block* full = unproject_list(r->list, fr);
    logic::list_free(r->list);
    r->list = full;
    logic::nwords = fr.nwords;
    logic::cubes_per_block = fr.cubes_per_block;
    logic::active_vars = fr.active_vars;
    if (BF* c = r->complement) {
        // A narrowed complement means nothing in the full space.
        c->complement = nullptr;
        r->complement = nullptr;
        // A partner with no references is held by nothing but the link just cut, so it has to be
        // released here.
        if (c->refs == 0) bf_release(c);
    }
}

// ---- the covers ----

BF* heuristic_cover(BF* f, BF* r, int has_dc) {
    // The cover is handed back with one more reference when it has at most one cube or was already
    // minimized without hazard terms, so the caller releases the result the same way in both
    // cases. Don't-cares rule this out, because they may let even a single cube grow.
    if (!has_dc && (logic::list_at_most_one(f->list) ||
                    (level_of(f) != 0 && !(f->flags & logic::BF_HAZARD_FREE))))
        return bf_addref(f);
    BF* h = logic::bf_new();
    h->list = expand_irredundant(f->list, r->list, has_dc);
    h->flags = 1 | logic::BF_MINIMAL;
    return h;
}

namespace {

// The level-1 covers of the working cell (its OFF-set built) in the
// polarities of the mode, the better one kept, with the hazard terms when
// they are asked for. `before` and `after` get the cube counts of the
// chosen polarity before and after.
BF* heuristic_covers(Cell* work, const Frame& fr, int has_dc, int* polarity, int mode, long& before, long& after) {
    BF* r;
    if (mode == 1) {
        *polarity = POL_OFF;
        r = heuristic_cover(work->off, work->on, has_dc);
        after = list_count(r->list);
        before = list_count(work->off->list);
    } else {
        *polarity = POL_ON;
        r = heuristic_cover(work->on, work->off, has_dc);
        after = list_count(r->list);
        before = list_count(work->on->list);
        if (mode == 2) {
            BF* r2 = heuristic_cover(work->off, work->on, has_dc);
            const long n2 = list_count(r2->list);
            // Only a strictly smaller OFF cover wins. With 5 cubes on each side the ON polarity
            // stays; with 5 against 4 the OFF polarity is taken, and both counts switch to that
            // side.
            if (n2 < after) {
                *polarity = POL_OFF;
                bf_release(r);
                r = r2;
                after = n2;
                before = list_count(work->off->list);
            } else {
                bf_release(r2);
            }
        }
    }
    if (hazard_active) {
        // The hazard terms are added after the polarity is chosen, so mode 2 compares covers
        // without them. The list passed along is the working cover of the opposite polarity.
        add_hazard_terms(r, (*polarity == POL_OFF ? work->on : work->off)->list, fr);
        after = list_count(r->list);
    }
    return r;
}

}  // namespace

BF* heuristic_minimize(Cell* cell, int* polarity, int mode) {
    verbose_name(cell);
    // The OFF-set is built on the cell itself before the copy is made, so that
    // prepare_working_cell can project it together with the ON-set.
    cells::logic_need_off(cell);
    Frame fr;
    Cell* work = prepare_working_cell(cell, fr);
    const int has_dc = (cell->vflags & cells::VF_DC) ? 1 : 0;
    long before;
    long after;
    BF* r = heuristic_covers(work, fr, has_dc, polarity, mode, before, after);
    // The result holds its own reference, so it outlives the working cell. Freeing that cell first
    // also means that restore_space sees whether the complement partner is still referenced by
    // anyone.
    cells::cell_free(work);
    restore_space(r, fr);
    verbose_reduction(before, after);
    return r;
}

BF* exact_minimize(Cell* cell, int level, int* polarity, int mode) {
    verbose_name(cell);
    // exact_cover only lowers these two, so they have to start at 1 for each variable.
    min_terms = min_literals = 1;
    Frame fr;
    Cell* work = prepare_working_cell(cell, fr);
    if (logic::nwords > EXACT_WORDS) {
        // A support of more than 128 variables does not fit the exact
        // minimizer's records: the level-1 cover, proven only when it is
        // one cube. That cover needs the OFF-set; when the OFF-set is not
        // there yet and would not fit in memory, the cover stays as it is.
        if (!(cell->vflags & cells::VF_DC) && !work->off->list &&
            complement_exceeds(work->on->list, WIDE_OFF_SET_LIMIT)) {
            if (base::verbose)
                base::out_format(stdout,
                                 "kept as it is: its support of %d variables is too wide for exact minimization "
                                 "(at most %d) and its OFF-set for the level-1 cover (more than %ld cubes)\n",
                                 fr.support_count, EXACT_WORDS * 32, WIDE_OFF_SET_LIMIT);
            *polarity = POL_ON;
            // The ON cover is returned whatever the mode, since even a comparison with the other
            // polarity would need the OFF-set that is too large here.
            BF* r = bf_addref(work->on);
            min_terms = min_literals = logic::list_at_most_one(r->list) ? 1 : 0;
            const long kept = list_count(r->list);
            cells::cell_free(work);
            restore_space(r, fr);
            verbose_reduction(kept, kept);
            return r;
        }
        // Here the OFF-set is built on the working cell, after narrowing, and not on the variable
        // as heuristic_minimize does.
        cells::logic_need_off(work);
        const int has_dc = (cell->vflags & cells::VF_DC) ? 1 : 0;
        long before;
        long after;
        BF* r = heuristic_covers(work, fr, has_dc, polarity, mode, before, after);
        min_terms = min_literals = logic::list_at_most_one(r->list) ? 1 : 0;
        cells::cell_free(work);
        restore_space(r, fr);
        verbose_reduction(before, after);
        return r;
    }
    BF* dc = nullptr;
    if (cell->vflags & cells::VF_DC) {
        // The don't-care set is what lies in neither list: the negated OFF-set without the ON-set.
        // A null dc stands for a completely specified function and lets exact_cover use its
        // shortcuts.
        BF* not_off = logic::bf_not(work->off);
        dc = logic::bf_and_not(not_off, work->on);
        bf_release(not_off);
        if (logic::bf_empty(dc)) {
            // The don't-cares were only apparent.
            cell->vflags &= static_cast<std::uint16_t>(~cells::VF_DC);
            bf_release(dc);
            dc = nullptr;
        }
    }
    // Read only now, because the flag may just have been cleared on the cell. minimize_variable
    // also tests it after this call and can then keep the old handle.
    const int has_dc = (cell->vflags & cells::VF_DC) ? 1 : 0;
    BF* r;
    long before;
    long after;
    if (mode == 1) {
        *polarity = POL_OFF;
        cells::logic_need_off(work);
        r = exact_cover(work->off, dc, level);
        after = list_count(r->list);
        before = list_count(work->off->list);
    } else {
        *polarity = POL_ON;
        r = exact_cover(work->on, dc, level);
        after = list_count(r->list);
        before = list_count(work->on->list);
        if (mode == 2) {
            // The proof flags belong to one search. The OFF search starts again from 1, and the ON
            // values come back if the ON cover is kept, so a lost proof on one side does not spoil
            // the other.
            const int saved_terms = min_terms;
            const int saved_literals = min_literals;
            min_terms = min_literals = 1;
            cells::logic_need_off(work);
            BF* r2 = exact_cover(work->off, dc, level);
            const long n2 = list_count(r2->list);
            if (n2 < after) {
                *polarity = POL_OFF;
                bf_release(r);
                r = r2;
                after = n2;
                before = list_count(work->off->list);
            } else {
                min_terms = saved_terms;
                min_literals = saved_literals;
                bf_release(r2);
            }
        }
    }
    bf_release(dc);
    if (before < after) {
        // The search gave more cubes than the variable's own cover had.
        cells::logic_need_off(work);
        // For example, 6 cubes before and 7 after: the search result is dropped and a level-1
        // cover is built from the variable's own list in the same polarity, checked against the
        // opposite list.
        bf_release(r);
        const bool off_side = *polarity == POL_OFF;
        r = logic::bf_new();
        r->list = expand_irredundant((off_side ? work->off : work->on)->list,
                                     (off_side ? work->on : work->off)->list, has_dc);
        after = list_count(r->list);
    }
    if (hazard_active) {
        cells::logic_need_off(work);
        add_hazard_terms(r, (*polarity == POL_OFF ? work->on : work->off)->list, fr);
        after = list_count(r->list);
    }
    cells::cell_free(work);
    restore_space(r, fr);
    verbose_reduction(before, after);
    return r;
}

// ---- the driver ----

void minimize_variable(Cell* cell, int level, int mode) {
    using namespace cells;
    if (base::pass_no == 1) return;
    if (cell->type == VT_GROUP) {
        for (ListNode* n = cell->elems; n && n->cell; n = n->next) minimize_variable(n->cell, level, mode);
        return;
    }
    if (cell->type != VT_LOGIC) return;
    if (mode == 3) mode = mode_from_setting();

    logic_commit(cell);
    // The pair handles are set to null after the release and their flag is cleared with them, so
    // no later step can use or release them again.
    bf_release(cell->pair_off);
    bf_release(cell->pair_on);
    cell->pair_on = cell->pair_off = nullptr;
    cell->vflags &= static_cast<std::uint16_t>(~VF_PAIR_DC);
    logic::bf_sort(cell->on);
    if (cell->off->list) logic::bf_sort(cell->off);

    // Both limits follow from the level: level 2 gives 1 and 0, level 3 gives 2 and 1.
    max_depth = level - 1;
    literal_depth = level - 2;

    // Stays 0 when neither polarity is marked as minimized, and then the level test below fails
    // for every level from 1 up.
    std::uint32_t current = 0;
    if (cell->vflags & VF_MIN_ON)
        current = cell->on->flags;
    else if (cell->vflags & VF_MIN_OFF)
        current = cell->off->flags;
    // Mode 2 accepts only a cover chosen by comparing both polarities, since a cover made for one
    // side says nothing about the other. A mode 2 result also carries its ON or OFF mark, so mode
    // 0 or 1 can reuse it when the side fits.
    const bool mark_matches = (mode == 2 && (cell->vflags & VF_MIN_AUTO)) ||
                              (mode == 1 && (cell->vflags & VF_MIN_OFF)) ||
                              (mode == 0 && (cell->vflags & VF_MIN_ON));
    if (static_cast<int>(current & logic::BF_LEVEL) >= level && !(current & logic::BF_HAZARD_FREE) &&
        !hazard_active && mark_matches) {
        // A skipped variable still counts in the run-wide verdicts, with the proof that was stored
        // for it earlier.
        if (!(current & logic::BF_MIN_TERMS)) all_min_terms = 0;
        if (!(current & logic::BF_MIN_LITERALS)) all_min_literals = 0;
        return;
    }

    int polarity = POL_ON;
    BF* r;
    if (level == 1) {
        r = heuristic_minimize(cell, &polarity, mode);
        // The level-1 cover carries no proof of its own; only a cover of at most one cube is taken
        // as minimal.
        min_terms = min_literals = logic::list_at_most_one(r->list) ? 1 : 0;
    } else {
        r = exact_minimize(cell, level, &polarity, mode);
    }
    // Must be read here: further down r may be released, and the flags of the stored handle are
    // overwritten.
    const bool r_hazard = (r->flags & logic::BF_HAZARD_FREE) != 0;
    logic::bf_sort(r);
    const bool had_dc = (cell->vflags & VF_DC) != 0;

    // An assignment and not an OR: the old marks and VF_DC go away together, because the chosen
    // cover settles every don't-care. That is why had_dc is read first.
    cell->vflags = polarity == POL_OFF ? VF_MIN_OFF : VF_MIN_ON;
    if (mode == 2) cell->vflags |= VF_MIN_AUTO;

    BF* old = polarity == POL_OFF ? cell->off : cell->on;
    BF* target;
    // In these cases the cell gets a new handle and other holders keep the old cover. With
    // don't-cares the function itself may have changed, and a cover of a higher level must not be
    // overwritten by one of a lower level.
    if (had_dc || hazard_active || r_hazard || (old->flags & logic::BF_HAZARD_FREE) || level_of(old) > level) {
        bf_release(cell->on);
        bf_release(cell->off);
        if (polarity == POL_OFF) {
            cell->off = r;
            logic_on_from_off(cell);
        } else {
            cell->on = r;
            logic_off_from_on(cell);
        }
        target = r;
    } else {
        // The function is unchanged: the new cover goes into the old handle,
        // which every holder sees, and its complement partner stays valid.
        if (r != old && old != logic::bf_one && old != logic::bf_zero) {
            // The shared constants are never altered, and when r is the old handle there is
            // nothing to move. Otherwise the list changes owner, and r's pointer is cleared so
            // that releasing r does not free the list now in use.
            logic::list_free(old->list);
            old->list = r->list;
            r->list = nullptr;
        }
        bf_release(r);
        target = old;
    }

    // Fewest literals is meant among covers with the fewest terms, so without a proof for the
    // terms the one for the literals falls as well.
    if (r_hazard || min_terms == 0) {
        all_min_terms = 0;
        min_terms = 0;
        min_literals = 0;
    }
    std::uint32_t flags;
    // Without full proof the level actually run is stored: a result of level 2 is reused for level
    // 2 but searched again for level 3. A proof for the terms alone is still recorded, by its own
    // flag below.
    if (min_literals == 0) {
        all_min_literals = 0;
        flags = static_cast<std::uint32_t>(level) | logic::BF_MINIMAL | logic::BF_SORTED;
    } else {
        flags = LEVEL_PROVEN | logic::BF_MINIMAL | logic::BF_SORTED;
    }
    // This mark makes the skip test fail next time, so the variable is minimized again.
    if (hazard_active) flags |= logic::BF_HAZARD_FREE;
    if (min_terms) flags |= logic::BF_MIN_TERMS;
    if (min_literals) flags |= logic::BF_MIN_LITERALS;
    target->flags = flags;
}

}  // namespace minimize
