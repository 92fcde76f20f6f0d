// The covering on the implicit table. Each implicant keeps its own part:
// the points of F that it covers and that no chosen implicant covers yet.
// Choosing an implicant cuts its cube out of the own parts of the
// implicants around it; the merge links tell which those are. Essential
// implicants are chosen, dominated ones excluded, and what is left (the
// cyclic core) is split into components and searched with and without one
// implicant, down to max_depth nested branchings; beyond that a greedy
// choice by literal count finishes the cover.
#include <bit>

#include "base/mem.h"
#include "base/run.h"
#include "logic/cube.h"
#include "logic/sharp.h"
#include "minimize/exact.h"

namespace minimize {

// ---- own parts ----

namespace {

template <int W>
bool meets_w(const Block* l, const Word* value, const Word* care) {
    for (; l; l = l->next) {
        const int n = static_cast<int>(l->count);
        for (int i = 0; i < n; ++i)
            if (cubes_meet<W>(l->value + i * W, l->care + i * W, value, care)) return true;
    }
    return false;
}

template <int W>
bool inside_w(const Block* l, const Word* value, const Word* care) {
    for (; l; l = l->next) {
        const int n = static_cast<int>(l->count);
        for (int i = 0; i < n; ++i)
            if (!cube_contains<W>(value, care, l->value + i * W, l->care + i * W)) return false;
    }
    return true;
}

// The pieces of the disjoint sharp of a list by one cube b: a cube that
// misses b stays, one that meets it is split over the literals of b that it
// lacks, in variable order.
template <int W>
Block* sharp_w(Block* a, const Word* vb, const Word* cb) {
    // The first cube that meets b; before it, nothing changes.
    const Block* first_blk = nullptr;
    int first_i = 0;
    for (const Block* x = a; x && !first_blk; x = x->next) {
        const int n = static_cast<int>(x->count);
        for (int i = 0; i < n; ++i)
            if (cubes_meet<W>(x->value + i * W, x->care + i * W, vb, cb)) {
                first_blk = x;
                first_i = i;
                break;
            }
    }
    if (!first_blk) {
        logic::sharp_touched = 0;
        return a;
    }
    logic::sharp_touched = 1;
    logic::ListWriter out;
    auto put = [&](const Word* v, const Word* c) {
        const int off = static_cast<int>(out.slot()) * W;
        for (int w = 0; w < W; ++w) {
            out.tail->value[off + w] = v[w];
            out.tail->care[off + w] = c[w];
        }
    };
    for (const Block* x = a; x != first_blk; x = x->next)
        for (Word i = 0; i < x->count; ++i) put(x->value + i * W, x->care + i * W);
    for (int i = 0; i < first_i; ++i) put(first_blk->value + i * W, first_blk->care + i * W);
    for (const Block* x = first_blk; x; x = x->next) {
        const int n = static_cast<int>(x->count);
        for (int i = x == first_blk ? first_i : 0; i < n; ++i) {
            const Word* va = x->value + i * W;
            const Word* ca = x->care + i * W;
            if (!cubes_meet<W>(va, ca, vb, cb)) {
                put(va, ca);
                continue;
            }
            Word tv[W];
            Word tc[W];
            for (int w = 0; w < W; ++w) {
                tv[w] = va[w];
                tc[w] = ca[w];
            }
            for (int w = 0; w < W; ++w)
                for (Word d = ~ca[w] & cb[w]; d; d &= d - 1) {
                    const Word bit = d & (~d + 1);
                    const Word vbit = vb[w] & bit;
                    const Word keep_v = tv[w];
                    const Word keep_c = tc[w];
                    tv[w] = (keep_v | vbit) ^ bit;
                    tc[w] = keep_c | bit;
                    put(tv, tc);
                    tv[w] = keep_v | vbit;
                    tc[w] = keep_c | bit;
                }
        }
    }
    return out.finish();
}

// The cubes of a list that meet the cube (value, care), in list order.
template <int W>
Block* meeting_w(const Block* l, const Word* value, const Word* care) {
    logic::ListWriter out;
    for (; l; l = l->next) {
        const int n = static_cast<int>(l->count);
        for (int i = 0; i < n; ++i) {
            const Word* v = l->value + i * W;
            const Word* c = l->care + i * W;
            if (!cubes_meet<W>(v, c, value, care)) continue;
            const int off = static_cast<int>(out.slot()) * W;
            for (int w = 0; w < W; ++w) {
                out.tail->value[off + w] = v[w];
                out.tail->care[off + w] = c[w];
            }
        }
    }
    return out.finish();
}

}  // namespace

Block* cubes_meeting(const Block* l, const Word* value, const Word* care) {
    return with_exact_width([&](auto w) { return meeting_w<decltype(w)::value>(l, value, care); });
}

bool list_meets_cube(const Block* l, const Word* value, const Word* care) {
    return with_exact_width([&](auto w) { return meets_w<decltype(w)::value>(l, value, care); });
}

static bool list_inside_cube(const Block* l, const Word* value, const Word* care) {
    return with_exact_width([&](auto w) { return inside_w<decltype(w)::value>(l, value, care); });
}

static bool cube_holds(const Implicant* u, const Block* l, int off) {
    return with_exact_width([&](auto w) {
        return cube_contains<decltype(w)::value>(u->value, u->care, l->value + off, l->care + off);
    });
}

Block* sharp_by_cube(Block* a, const Word* value, const Word* care) {
    return with_exact_width([&](auto w) { return sharp_w<decltype(w)::value>(a, value, care); });
}

// ---- the covering lists ----

namespace {

void list_unlink(Column* c) {
    if (!c->back) return;
    *c->back = c->next;
    if (c->next) c->next->back = c->back;
    c->next = nullptr;
    c->back = nullptr;
}

void list_push(Column* head, Column* c) {
    c->next = head->next;
    if (c->next) c->next->back = &c->next;
    head->next = c;
    c->back = &head->next;
}

void move_to(Column* head, Column* c) {
    list_unlink(c);
    list_push(head, c);
}

// ---- walks over the links ----
//
// A walk visits the neighbours of its start: the source links (chunk by
// chunk, each chunk from its last slot down), then the derived links. The
// visitor decides about each implicant the first time the walk reaches it,
// and says whether to go on through its links; one reached through a
// derived link is walked on only along its derived links when the walk asks
// for that. Two rules keep what a walk reaches independent of the order in
// which it meets implicants:
// - the start counts as visited, so no walk comes back to the implicant it
//   serves;
// - an implicant walked on along its derived links only and reached again
//   through a source link is walked on along its source links too.
// The frames replace recursion, which large tables would take too deep.

enum class Step { skip, go_on, end };

enum class Links : std::uint8_t { all, derived, sources };

struct WalkFrame {
    Implicant* imp;
    LinkChunk* chunk;
    int slot;
    bool in_derived;
    Links links;
};

WalkFrame* walk_stack = nullptr;
long walk_cap = 0;

void walk_grow(long need) {
    if (need <= walk_cap) return;
    long cap = walk_cap ? walk_cap * 2 : 256;
    while (cap < need) cap *= 2;
    auto* s = static_cast<WalkFrame*>(base::mem_alloc(static_cast<std::size_t>(cap) * sizeof(WalkFrame)));
    for (long i = 0; i < walk_cap; ++i) s[i] = walk_stack[i];
    base::mem_free(walk_stack, static_cast<std::size_t>(walk_cap) * sizeof(WalkFrame));
    walk_stack = s;
    walk_cap = cap;
}

// visit (u, from, via_derived) -> Step, called for implicants not visited;
// it marks what it has dealt with for good.
template <typename Visit>
void walk_links(Implicant* start, bool derived_stays_derived, Visit&& visit) {
    long depth = 0;
    auto push = [&](Implicant* imp, Links links) {
        walk_grow(depth + 1);
        const bool derived_only = links == Links::derived;
        walk_stack[depth++] = WalkFrame{imp, derived_only ? imp->derived : imp->sources, LINK_SLOTS - 1,
                                        derived_only, links};
    };
    mark_visited(start);
    start->walked = WALK_ALL;
    push(start, Links::all);
    while (depth > 0) {
        WalkFrame& f = walk_stack[depth - 1];
        if (!f.chunk) {
            if (f.in_derived || f.links == Links::sources) {
                --depth;
            } else {
                f.in_derived = true;
                f.chunk = f.imp->derived;
                f.slot = LINK_SLOTS - 1;
            }
            continue;
        }
        Implicant* u = f.chunk->slot[f.slot];
        Implicant* from = f.imp;
        const bool via_derived = f.in_derived;
        if (--f.slot < 0) {
            f.chunk = f.chunk->next;
            f.slot = LINK_SLOTS - 1;
        }
        if (!u) continue;
        if (visited(u)) {
            if (!via_derived && u->walked == WALK_DERIVED) {
                u->walked = WALK_ALL;
                push(u, Links::sources);
            }
            continue;
        }
        const Step s = visit(u, from, via_derived);
        if (s == Step::end) break;
        if (s == Step::go_on) {
            if (!visited(u)) mark_visited(u);
            const bool derived_only = derived_stays_derived && via_derived;
            u->walked = derived_only ? WALK_DERIVED : WALK_ALL;
            push(u, derived_only ? Links::derived : Links::all);
        }
    }
    clear_visits();
}

bool active(const Implicant* u) { return (u->flags & IMP_ACTIVE) != 0; }
bool excluded(const Implicant* u) { return u->column->state == COL_EXCLUDED; }

// An implicant of the open state that gets a check due goes onto the check
// list unless it is there already.
void check_due(Implicant* u, std::uint32_t flag) {
    if (!(u->flags & (IMP_ESSENTIAL_DUE | IMP_DOMINANCE_DUE))) move_to(check_list, u->column);
    u->flags |= flag;
}

}  // namespace

void walk_stack_release() {
    base::mem_free(walk_stack, static_cast<std::size_t>(walk_cap) * sizeof(WalkFrame));
    walk_stack = nullptr;
    walk_cap = 0;
}

bool implicants_meet(const Implicant* a, const Implicant* b) {
    const Block* ao = a->column->own;
    const Block* bo = b->column->own;
    if (ao->count > bo->count) return list_meets_cube(bo, a->value, a->care);
    return list_meets_cube(ao, b->value, b->care);
}

// ---- set-up ----

void covering_setup(Implicant* gathered, const BF* dc) {
    check_list = column_new();
    open_list = column_new();
    chosen_list = column_new();
    all_implicants = nullptr;
    for (Implicant* u = gathered; u;) {
        Implicant* next = u->next;
        u->visit = nullptr;
        Column* col = column_new();
        col->owner = u;
        col->state = COL_OPEN;
        Block* own = logic::block_new();
        logic::list_add_cube(own, u->value, u->care);
        if ((u->flags & IMP_DC) && dc) {
            // Only the cubes of DC that meet the implicant can cut it; the
            // sharp by them alone gives the same pieces in the same order.
            Block* meeting = cubes_meeting(dc->list, u->value, u->care);
            bool cut_something = false;
            if (!list_empty(meeting)) {
                Block* cut = logic::list_sharp(own, meeting);
                cut_something = logic::sharp_touched != 0;
                if (cut != own) {
                    logic::list_free(own);
                    own = cut;
                }
            }
            logic::list_free(meeting);
            if (!cut_something) u->flags &= ~IMP_DC;
        }
        col->own = own;
        u->column = col;
        col->all_next = all_implicants;
        all_implicants = u;
        list_push(u->flags ? check_list : open_list, col);
        int lits = 0;
        for (int w = 0; w < logic::nwords; ++w) lits += std::popcount(u->care[w]);
        u->literals = lits;
        u->flags |= IMP_ACTIVE;
        u = next;
    }
}

// ---- choosing and excluding ----

void choose_implicant(Implicant* v) {
    v->flags = 0;
    v->column->state = COL_CHOSEN;
    move_to(chosen_list, v->column);
    walk_links(v, true, [&](Implicant* u, Implicant*, bool) {
        if (!active(u)) return Step::skip;
        mark_visited(u);
        Column* uc = u->column;
        Block* cut = sharp_by_cube(uc->own, v->value, v->care);
        if (!logic::sharp_touched) return Step::skip;
        logic::list_free(uc->own);
        uc->own = cut;
        if (uc->state != COL_EXCLUDED)
            check_due(u, IMP_DOMINANCE_DUE);
        else if (list_empty(uc->own))
            u->flags = 0;
        return Step::go_on;
    });
}

void exclude_implicant(Implicant* v) {
    Column* col = v->column;
    col->state = COL_EXCLUDED;
    v->flags = list_empty(col->own) ? 0 : IMP_ACTIVE;
    list_unlink(col);
    excluding = v;
    walk_links(v, true, [&](Implicant* u, Implicant*, bool) {
        if (!active(u)) return Step::skip;
        mark_visited(u);
        if (!implicants_meet(excluding, u)) return Step::skip;
        if (u->column->state == COL_OPEN) check_due(u, IMP_ESSENTIAL_DUE);
        return Step::go_on;
    });
    excluding = nullptr;
}

// ---- essentials and dominance ----

void check_essentials() {
    for (Column* col = check_list->next; col;) {
        Column* next = col->next;
        Implicant* v = col->owner;
        if (!(v->flags & IMP_ESSENTIAL_DUE)) {
            col = next;
            continue;
        }
        Block* const own = col->own;
        remainder = own;
        if (!list_empty(remainder)) {
            walk_links(v, true, [&](Implicant* u, Implicant*, bool) {
                if (!active(u)) return Step::skip;
                mark_visited(u);
                if (excluded(u))
                    return list_meets_cube(remainder, u->value, u->care) ? Step::go_on : Step::skip;
                Block* cut = sharp_by_cube(remainder, u->value, u->care);
                if (cut != remainder) {
                    if (remainder != own) logic::list_free(remainder);
                    remainder = cut;
                }
                return list_empty(remainder) ? Step::end : Step::skip;
            });
        }
        const bool covered = list_empty(remainder);
        if (remainder != own) logic::list_free(remainder);
        remainder = nullptr;
        if (covered) {
            v->flags &= ~IMP_ESSENTIAL_DUE;
            if (!(v->flags & IMP_DOMINANCE_DUE)) move_to(open_list, col);
        } else {
            choose_implicant(v);
        }
        col = next;
    }
}

void check_dominance() {
    for (Column* col = check_list->next; col;) {
        Column* next = col->next;
        Implicant* v = col->owner;
        if (!(v->flags & IMP_DOMINANCE_DUE)) {
            col = next;
            continue;
        }
        const Block* own = col->own;
        if (list_empty(own)) {
            col->state = COL_EXCLUDED;
            v->flags = 0;
            list_unlink(col);
            col = next;
            continue;
        }
        Implicant* dominator = nullptr;
        walk_links(v, true, [&](Implicant* u, Implicant*, bool) {
            if (!active(u)) return Step::skip;
            mark_visited(u);
            if (!list_meets_cube(own, u->value, u->care)) return Step::skip;
            if (excluded(u) || !cube_holds(u, own, 0) ||
                (cover_depth <= literal_depth && v->literals < u->literals))
                return Step::go_on;
            if (!list_inside_cube(own, u->value, u->care)) return Step::go_on;
            dominator = u;
            return Step::end;
        });
        if (dominator) {
            if (v->literals < dominator->literals) min_literals = 0;
            exclude_implicant(v);
        } else {
            v->flags &= ~IMP_DOMINANCE_DUE;
            if (!(v->flags & IMP_ESSENTIAL_DUE)) move_to(open_list, col);
        }
        col = next;
    }
}

// ---- components ----

namespace {

// u joins the component: a new column record that saves the old one, with
// a copy of the old own part and the old state.
void join_component(Implicant* u) {
    Column* saved = u->column;
    Column* col = column_new();
    col->owner = u;
    col->saved = saved;
    col->own = logic::list_copy_cubes(saved->own);
    col->state = saved->state;
    u->column = col;
    u->flags = IMP_ACTIVE;
    col->all_next = all_implicants;
    all_implicants = u;
    if (col->state != COL_EXCLUDED) list_push(open_list, col);
}

}  // namespace

void cover_component(Implicant* p) {
    open_list->next = nullptr;
    chosen_list->next = nullptr;
    all_implicants = nullptr;
    join_component(p);
    walk_links(p, false, [&](Implicant* u, Implicant* from, bool) {
        if (u->column->state == COL_CHOSEN) return Step::skip;
        if (!implicants_meet(u, from)) return Step::skip;
        mark_visited(u);
        join_component(u);
        return Step::go_on;
    });
}

void restore_component() {
    // The with-solution, in chosen-list order.
    Implicant** tail = &alt_solution;
    for (Column* c = chosen_list->next; c; c = c->next) {
        *tail = c->owner;
        tail = &c->alt_next;
    }
    *tail = nullptr;
    chosen_list->next = nullptr;
    open_list->next = nullptr;
    // The open list comes back in the order it had when the component was
    // formed: that of the list of all implicants.
    Column** at = &open_list->next;
    for (Implicant* u = all_implicants; u; u = u->column->all_next) {
        Column* col = u->column;
        logic::list_free(col->saved_own);
        col->saved_own = col->own;
        col->own = logic::list_copy_cubes(col->saved->own);
        u->flags = IMP_ACTIVE;
        col->state = col->saved->state;
        col->next = nullptr;
        col->back = nullptr;
        if (col->state != COL_EXCLUDED) {
            col->back = at;
            *at = col;
            at = &col->next;
        }
    }
}

void pick_better(Column* outer_chosen) {
    long with_n = 0;
    long with_lits = 0;
    for (Implicant* u = alt_solution; u; u = u->column->alt_next) {
        ++with_n;
        with_lits += u->literals;
    }
    long without_n = 0;
    long without_lits = 0;
    for (Column* c = chosen_list->next; c; c = c->next) {
        ++without_n;
        without_lits += c->owner->literals;
    }
    take_solution(outer_chosen, without_n < with_n || (without_n == with_n && without_lits < with_lits));
}

void take_solution(Column* outer_chosen, bool take_without) {
    for (Implicant* u = all_implicants; u; u = u->column->all_next) u->flags = 0;
    if (take_without) {
        for (Column* c = chosen_list->next; c; c = c->next) c->owner->flags = IMP_WON;
    } else {
        for (Implicant* u = alt_solution; u; u = u->column->alt_next) u->flags = IMP_WON;
    }
    for (Implicant* u = all_implicants; u; u = u->column->all_next) {
        Column* saved = u->column->saved;
        saved->state = (u->flags & IMP_WON) ? COL_CHOSEN : COL_EXCLUDED;
        list_unlink(saved);
    }
    // The taken solution, in its order, in front of the outer chosen list.
    Column** at = &outer_chosen->next;
    auto insert = [&](Implicant* u) {
        Column* s = u->column->saved;
        s->next = *at;
        if (s->next) s->next->back = &s->next;
        *at = s;
        s->back = at;
        at = &s->next;
    };
    if (take_without) {
        for (Column* c = chosen_list->next; c; c = c->next) insert(c->owner);
    } else {
        for (Implicant* u = alt_solution; u; u = u->column->alt_next) insert(u);
    }
    for (Implicant* u = all_implicants; u;) {
        Column* col = u->column;
        Implicant* next = col->all_next;
        u->column = col->saved;
        column_free(col);
        u = next;
    }
    all_implicants = nullptr;
    alt_solution = nullptr;
    chosen_list->next = nullptr;
    open_list->next = nullptr;
}

// ---- the search ----

Implicant* branch_on_component(Implicant* p) {
    cover_component(p);
    Implicant* first = open_list->next->owner;
    choose_implicant(first);
    cover_search(false);
    const bool lost_with = search_lost;
    search_lost = false;
    restore_component();
    // The without-branch must get under the with-solution (unless the
    // with-branch was lost, and its solution means nothing).
    const bool targeted = exact_prune && !lost_with && target_count < MAX_COVER_DEPTH;
    if (targeted) {
        SearchTarget& g = search_targets[target_count++];
        g = SearchTarget{0, 0, cover_depth + 1};
        for (Implicant* u = alt_solution; u; u = u->column->alt_next) {
            ++g.terms;
            g.literals += u->literals;
        }
    }
    exclude_implicant(first);
    cover_search(true);
    if (targeted) --target_count;
    without_lost = search_lost;
    with_lost = lost_with;
    search_lost = false;
    return first;
}

namespace {

void branch() {
    for (Implicant* u = all_implicants; u; u = u->column->all_next) u->flags = 0;
    Column* const outer_open = open_list;
    Column* const outer_chosen = chosen_list;
    Implicant* const outer_all = all_implicants;
    Implicant* const outer_alt = alt_solution;
    open_list = column_new();
    chosen_list = column_new();
    all_implicants = nullptr;
    alt_solution = nullptr;
    bool first_component = true;
    while (outer_open->next) {
        // The components searched so far may have made this search lost.
        if (!first_component && branch_lost(outer_open)) break;
        first_component = false;
        branch_on_component(outer_open->next->owner);
        // A lost branch is not taken; when both are lost, neither can get
        // under the target, and this search is lost too.
        const bool both_lost = with_lost && without_lost;
        if (without_lost)
            take_solution(outer_chosen, false);
        else if (with_lost)
            take_solution(outer_chosen, true);
        else
            pick_better(outer_chosen);
        with_lost = without_lost = false;
        if (both_lost) {
            search_lost = true;
            break;
        }
    }
    column_free(open_list);
    column_free(chosen_list);
    open_list = outer_open;
    chosen_list = outer_chosen;
    all_implicants = outer_all;
    alt_solution = outer_alt;
}

void greedy() {
    min_terms = 0;
    while (open_list->next) {
        Column* best = open_list->next;
        for (Column* c = best->next; c; c = c->next)
            if (c->owner->literals < best->owner->literals) best = c;
        choose_implicant(best->owner);
        while (check_list->next) {
            check_dominance();
            check_essentials();
        }
    }
}

}  // namespace

void cover_search(bool essentials_first) {
    ++cover_depth;
    chosen_at[cover_depth] = chosen_list;
    base::check_interrupt("minimizing");
    while (check_list->next) {
        if (essentials_first) {
            check_essentials();
            check_dominance();
        } else {
            check_dominance();
            check_essentials();
        }
    }
    if (open_list->next) {
        if (cover_depth < max_depth) {
            if (!branch_lost(open_list)) branch();
        } else {
            greedy();
        }
    }
    --cover_depth;
}

}  // namespace minimize
