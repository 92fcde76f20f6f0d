// The exact minimizer's entry: the shortcuts, the record pools, and the
// cover of F with as few product terms as possible and, among those, as few
// literals as possible (prime generation in primes.cpp, the covering in
// covering.cpp).
#include "minimize/exact.h"

#include "base/diag.h"
#include "base/mem.h"

namespace minimize {

// ---- pools ----

RecordPool implicant_pool{nullptr, 0, sizeof(Implicant)};
RecordPool chunk_pool{nullptr, 0, sizeof(LinkChunk)};
RecordPool node_pool{nullptr, 0, sizeof(SplitNode)};
RecordPool column_pool{nullptr, 0, sizeof(Column)};

namespace {

constexpr int POOL_BATCH = 32;

// A free record keeps the free list's link in its first word.
void*& free_link(void* record) { return *static_cast<void**>(record); }

}  // namespace

// Takes a record from the free list and refills the list with 32 at a time when it is empty. The
// contents are stale, with the old list link in the first word, so implicant_new and column_new
// overwrite the whole record.
void* pool_take(RecordPool& pool) {
    if (!pool.free_list) {
        for (int i = 0; i < POOL_BATCH; ++i) {
            void* r = base::mem_alloc(pool.size);
            free_link(r) = pool.free_list;
            pool.free_list = r;
        }
    }
    void* r = pool.free_list;
    pool.free_list = free_link(r);
    ++pool.in_use;
    return r;
}

void pool_give(RecordPool& pool, void* record) {
    free_link(record) = pool.free_list;
    pool.free_list = record;
    --pool.in_use;
}

// Frees only what is on the free list. Records still in use are not reached, so they must be given
// back first.
void pool_release(RecordPool& pool) {
    while (void* r = pool.free_list) {
        pool.free_list = free_link(r);
        base::mem_free(r, pool.size);
    }
}

long exact_records_in_use() {
    return implicant_pool.in_use + chunk_pool.in_use + node_pool.in_use + column_pool.in_use;
}

void check_pools() {
    if (exact_records_in_use() != 0) base::internal_error(1201);
}

Implicant* implicant_new() {
    auto* imp = static_cast<Implicant*>(pool_take(implicant_pool));
    *imp = Implicant{};
    return imp;
}

static void chunks_free(LinkChunk* chunk) {
    while (chunk) {
        LinkChunk* next = chunk->next;
        pool_give(chunk_pool, chunk);
        chunk = next;
    }
}

// The link chunks belong to the implicant and go with it; the implicants named in their slots are
// left alone.
void implicant_free(Implicant* imp) {
    chunks_free(imp->sources);
    chunks_free(imp->derived);
    pool_give(implicant_pool, imp);
}

Column* column_new() {
    auto* col = static_cast<Column*>(pool_take(column_pool));
    *col = Column{};
    return col;
}

void column_free(Column* col) {
    logic::list_free(col->own);
    logic::list_free(col->saved_own);
    pool_give(column_pool, col);
}

// ---- shared state ----

SplitNode* depth_bucket[DEPTH_BUCKETS];
int tree_depth = -1;
int max_tree_depth = -1;
Implicant* all_implicants = nullptr;
Column* check_list = nullptr;
Column* open_list = nullptr;
Column* chosen_list = nullptr;
Implicant* alt_solution = nullptr;
int cover_depth = 0;
Block* remainder = nullptr;
Implicant* excluding = nullptr;
// Being the bottom of the visit stack, the sentinel gives even the first visited implicant a link
// that is not null, which is what visited() tests.
Implicant visit_sentinel{};
Implicant* visit_top = &visit_sentinel;

// Unwinds the stack from the top, so the cost depends on the number of visited implicants and not
// on all of them.
void clear_visits() {
    while (visit_top != &visit_sentinel) {
        Implicant* below = visit_top->visit;
        visit_top->visit = nullptr;
        visit_top->walked = WALK_NONE;
        visit_top = below;
    }
}

// Sets pointers and counters without freeing anything, so the records of the previous call must
// already have gone back through free_exact.
void exact_reset() {
    implicant_pool.in_use = chunk_pool.in_use = node_pool.in_use = column_pool.in_use = 0;
    for (SplitNode*& b : depth_bucket) b = nullptr;
    tree_depth = max_tree_depth = -1;
    all_implicants = nullptr;
    check_list = open_list = chosen_list = nullptr;
    alt_solution = nullptr;
    cover_depth = 0;
    remainder = nullptr;
    excluding = nullptr;
    visit_top = &visit_sentinel;
    target_count = 0;
    search_lost = with_lost = without_lost = false;
}

void free_exact() {
    for (Implicant* u = all_implicants; u;) {
        // The link to the next implicant is kept in the column record, so it has to be read before
        // that column is given back.
        Implicant* next = u->column->all_next;
        column_free(u->column);
        implicant_free(u);
        u = next;
    }
    all_implicants = nullptr;
    column_free(check_list);
    column_free(open_list);
    column_free(chosen_list);
    check_list = open_list = chosen_list = nullptr;
    walk_stack_release();
    // The pools come last, because the loops and calls above put their records on the free lists
    // that are emptied here.
    pool_release(implicant_pool);
    pool_release(chunk_pool);
    pool_release(node_pool);
    pool_release(column_pool);
}

// ---- the entry ----

int min_terms = 1;
// exact_cover never raises these flags, so its caller sets them to 1 beforehand and reads them
// afterwards.
int min_literals = 1;
int max_depth = 0;
int literal_depth = 0;

BF* exact_cover(BF* f, BF* dc, int level) {
    if (!dc) {
        // Fewer than two cubes leave nothing to save in terms when there are no don't-cares. With
        // a dc set both shortcuts are skipped, as it may allow larger cubes.
        if (logic::list_count(f->list) < 2) return logic::bf_addref(f);
        if (static_cast<int>(f->flags & logic::BF_LEVEL) >= level && !(f->flags & logic::BF_HAZARD_FREE)) {
            // Reusing a stored cover also passes on what was not proven about it.
            if (!(f->flags & logic::BF_MIN_TERMS)) min_terms = 0;
            if (!(f->flags & logic::BF_MIN_LITERALS)) min_literals = 0;
            return logic::bf_addref(f);
        }
    }
    if (logic::nwords > EXACT_WORDS) {
        // Wider than the records: the driver takes the level-1 path before
        // it comes here; any other caller gets F back, not claimed minimal.
        min_terms = min_literals = 0;
        return logic::bf_addref(f);
    }

    exact_reset();
    // The primes of F and DC come with their merge links, covering_setup turns them into the
    // covering lists, and cover_search leaves its cover in chosen_list.
    Implicant* gathered = generate_primes(f, dc);
    covering_setup(gathered, dc);
    cover_search(true);

    BF* r = logic::bf_new();
    r->list = logic::block_new();
    Block* tail = r->list;
    // The first column is only the head record without a cube to output, so the walk starts at its
    // successor. It has to finish before free_exact gives back the implicants that hold the cubes.
    for (const Column* c = chosen_list->next; c; c = c->next)
        tail = logic::list_add_cube(tail, c->owner->value, c->owner->care);

    free_exact();
    check_pools();
    return r;
}

}  // namespace minimize
