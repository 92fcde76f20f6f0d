// The symbol table: entries in the global, parameter and local scopes, the
// numbering of inputs, nodes and flip-flops into cube bit positions, and the
// universal groups.
#include "symbols/symtab.h"

#include <cstring>
#include <string_view>

#include "base/diag.h"
#include "base/run.h"
#include "base/mem.h"
#include "source/token_cache.h"
#include "source/tokenizer.h"

namespace symbols {

using base::Msg;
using base::Severity;

using cells::Cell;

SymList globals;
int num_vars = 0;
Symbol* var_table[VAR_TABLE_SIZE];
source::SrcPos decl_pos;
// Raised whenever an entry is added or hidden and when the table is reset; lookup_token_entry
// compares it to tell whether a cached symbol still holds.
std::uint32_t scope_epoch = 1;
// Null means declarations go to the globals. When it is set, lookups try parameters and locals
// first.
SymList* scope_params = nullptr;
SymList* scope_locals = nullptr;
// While true, declare_symbol gives kinds to parameters that are already listed instead of adding
// entries.
bool param_phase = false;
Cell* univ_igroup = nullptr;
Cell* univ_inpgroup = nullptr;
Cell* univ_ffgroup = nullptr;
Cell* univ_ndgroup = nullptr;
Cell* univ_outgroup = nullptr;
cells::ListNode* clock_list = nullptr;
cells::ListNode* ff_list = nullptr;

namespace {

// Numbers 0 to 4094 are accepted.
constexpr int MAX_VARS = 4095;

// Bit position of the next numbered variable.
int bit_word = 0;
logic::Word bit_mask = 1;
// Bits handed out in the current word, from 0 to 32.
int bits_used = 0;

char* copy_text(std::string_view s) {
    auto* p = static_cast<char*>(base::mem_alloc(s.size() + 1));
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = '\0';
    return p;
}

// Scopes this small are searched entry by entry.
constexpr std::uint32_t INDEX_FROM = 4;

// Adds an entry at the end of its bucket, so that a bucket keeps the order
// of declaration.
void index_entry(SymList& list, Symbol* e) {
    // bucket_count is a power of two, so the mask picks a bucket just as a remainder would.
    Symbol** at = &list.buckets[e->hash & (list.bucket_count - 1)];
    while (*at) at = &(*at)->hash_next;
    e->hash_next = nullptr;
    *at = e;
}

// Builds the index anew with twice as many buckets as entries.
void reindex(SymList& list) {
    // The old array is freed with its old size, so this has to come before bucket_count changes.
    if (list.buckets) base::mem_free(list.buckets, sizeof(Symbol*) * list.bucket_count);
    // The fourth entry creates 8 buckets, the fifth raises them to 16 and the ninth to 32.
    list.bucket_count = 2 * INDEX_FROM;
    while (list.bucket_count < 2 * list.count) list.bucket_count *= 2;
    list.buckets = static_cast<Symbol**>(base::mem_alloc(sizeof(Symbol*) * list.bucket_count));
    std::memset(list.buckets, 0, sizeof(Symbol*) * list.bucket_count);
    // Walking the list from its head keeps declaration order within a bucket. With equal names the
    // earliest entry is therefore found, as in a plain list search.
    for (Symbol* e = list.head; e; e = e->next) index_entry(list, e);
}

Symbol* append_entry(SymList& list, const char* name, int kind) {
    // A new entry can hide a global of the same name, so cached lookups must lapse.
    ++scope_epoch;
    auto* e = static_cast<Symbol*>(base::mem_alloc(sizeof(Symbol)));
    e->next = nullptr;
    e->value = nullptr;
    e->kind = kind;
    e->name = copy_text(name);
    e->hash_next = nullptr;
    e->hash = source::name_hash(name);
    if (list.tail)
        list.tail->next = e;
    else
        list.head = e;
    list.tail = e;
    ++list.count;
    // The new entry is already linked into the list, so a rebuild indexes it too. Calling
    // index_entry as well would put it in its bucket twice.
    if (list.count > list.bucket_count / 2 && list.count >= INDEX_FROM)
        reindex(list);
    else if (list.buckets)
        index_entry(list, e);
    return e;
}

Symbol* append_with_cell(SymList& list, const char* name, int kind, int cell_type) {
    // The stored kind loses everything above its low eight bits; cell_type was chosen earlier from
    // the full kind.
    Symbol* e = append_entry(list, name, kind % 256);
    e->value = cells::cell_new(cell_type);
    e->value->dflags |= cells::DF_NAMED;
    // Entry and cell point at each other, which lets printing and status codes get from a value
    // back to its name and kind.
    e->value->symbol = e;
    if (cell_type == cells::VT_FUNCTION) {
        e->value->func = static_cast<FuncRecord*>(base::mem_alloc(sizeof(FuncRecord)));
        // Zeroing leaves the record's local list empty and without an index, the state
        // append_entry expects.
        std::memset(static_cast<void*>(e->value->func), 0, sizeof(FuncRecord));
    }
    return e;
}

bool is_design_kind(int kind) {
    // The remainder drops the array part, so an array of nodes counts as a design kind like a
    // single node.
    int k = kind % K_ARRAY;
    return k == K_INPUT || k == K_OUTPUT || k == K_NODE || k == K_FF;
}

Symbol* refuse(base::Msg msg) {
    // The message is placed at decl_pos, which must be set before declare_symbol is called.
    base::report(msg, Severity::AbandonStatement, &decl_pos);
    return nullptr;
}

// A one-cube function over all 128 words with a single literal.
logic::BF* literal(int word, logic::Word mask, bool positive) {
    logic::BF* h = logic::bf_new();
    h->list = logic::block_new();
    std::memset(h->list->value, 0, sizeof h->list->value);
    std::memset(h->list->care, 0, sizeof h->list->care);
    h->list->count = 1;
    // The care bit makes the variable matter in the cube. The value bit then separates the
    // variable (set) from its negation (clear).
    h->list->care[word] = mask;
    if (positive) h->list->value[word] = mask;
    h->flags = logic::BF_MINIMAL;
    return h;
}

void reset_group(Cell* c) {
    if (c) cells::cell_reset(c);
}

}  // namespace

// Works in one of three modes: global when scope_params is null, parameter typing during
// param_phase, otherwise local. Null means the declaration was refused and reported.
Symbol* declare_symbol(const char* name, int kind, bool check_reserved) {
    if (check_reserved && source::is_reserved(std::string_view(name).substr(0, 32)))
        return refuse(Msg::ReservedKeyword);
    int type = cell_type_for(kind);
    bool open_size = (kind & K_OPEN) != 0;
    if (!scope_params) {
        if (open_size && kind != cells::VT_VARGROUP) return refuse(Msg::IllegalStructure);
        if (find_symbol(globals, name)) return refuse(Msg::DuplicateSymbol);
        return append_with_cell(globals, name, kind, type);
    }
    if (param_phase) {
        Symbol* e = find_symbol(*scope_params, name);
        if (!e) return refuse(Msg::NonExistingParameter);
        // Kind 0 marks a parameter that is listed but not yet typed, so a second declaration of it
        // is caught here.
        if (e->kind != 0) return refuse(Msg::DuplicateSymbol);
        int k = kind % K_OPEN;
        // An array parameter must be declared with open size. The open mark is then stripped from
        // the kind that is stored.
        if (((k & K_ARRAY) || k == K_INT_ARRAY) && !open_size) return refuse(Msg::IllegalStructure);
        e->kind = k;
        return e;
    }
    // Parameters are searched before locals on lookup, so a local of the same name could not be
    // reached.
    if (find_symbol(*scope_params, name)) return refuse(Msg::SymbolUsedAsParameter);
    if (find_symbol(*scope_locals, name)) return refuse(Msg::DuplicateSymbol);
    // Inputs, outputs, nodes and flip-flops, and arrays of them, are refused as locals.
    if (is_design_kind(kind)) return refuse(Msg::LocalTypeNotAccepted);
    if (open_size && kind != cells::VT_VARGROUP) return refuse(Msg::IllegalStructure);
    return append_with_cell(*scope_locals, name, kind, type);
}

Symbol* append_symbol(SymList& list, const char* name, int kind) {
    // No cell is made and duplicates are not checked; value stays null until the caller sets it.
    return append_entry(list, name, kind);
}

Symbol* find_symbol(const SymList& list, const char* name) {
    return find_symbol(list, name, source::name_hash(name));
}

Symbol* find_symbol(const SymList& list, const char* name, std::uint32_t hash) {
    // Hidden entries have an empty name, so an empty search text must not match them.
    if (!name[0]) return nullptr;
    // One loop serves both forms: the bucket chain when there is an index, the whole list
    // otherwise. Comparing hashes first avoids most string comparisons.
    Symbol* e = list.buckets ? list.buckets[hash & (list.bucket_count - 1)] : list.head;
    for (; e; e = list.buckets ? e->hash_next : e->next)
        if (e->hash == hash && std::strcmp(e->name, name) == 0) return e;
    return nullptr;
}

Cell* lookup_symbol(const char* name) { return lookup_symbol(name, source::name_hash(name)); }

namespace {

// The entry a name stands for: a parameter, then a local of the function
// being walked, then a global.
Symbol* find_in_scopes(const char* name, std::uint32_t hash) {
    if (!name[0]) return nullptr;
    Symbol* e = nullptr;
    // Locals are consulted only while scope_params is set, so a function without parameters still
    // needs a list there, even an empty one.
    if (scope_params) {
        e = find_symbol(*scope_params, name, hash);
        if (!e && scope_locals) e = find_symbol(*scope_locals, name, hash);
    }
    return e ? e : find_symbol(globals, name, hash);
}

}  // namespace

Cell* lookup_symbol(const char* name, std::uint32_t hash) {
    Symbol* e = find_in_scopes(name, hash);
    // Null can mean an unknown name or an entry that has no cell yet.
    return e ? e->value : nullptr;
}

void group_append(Cell* group, Cell* element) {
    cells::ListNode* last = group->elems;
    while (last->next) last = last->next;
    // An empty group already has one node without a cell. The first element fills that node, and
    // later ones get a node of their own.
    if (group->count > 0 || last->cell) last = cells::node_append(last);
    last->cell = element;
    ++group->count;
}

void number_variable(Symbol* entry) {
    Cell* c = entry->value;
    int number = num_vars++;
    // For a numbered variable, count holds its number rather than an element count.
    c->count = number;
    // Numbers 0 to 31 use word 0. Number 32 finds bits_used at 32, moves to word 1 and starts
    // again at mask 1.
    if (bits_used == 32) {
        ++bit_word;
        bit_mask = 1;
        bits_used = 1;
    } else {
        ++bits_used;
    }
    // Both literals are built before the mask shifts, so they share one bit. Linking them as
    // complements gives either side its inverse directly.
    logic::BF* pos = literal(bit_word, bit_mask, true);
    logic::BF* neg = literal(bit_word, bit_mask, false);
    bit_mask <<= 1;
    pos->complement = neg;
    neg->complement = pos;
    c->on = pos;
    c->off = neg;
    group_append(univ_igroup, c);
    // Number 4095 still falls in word 127, so the literals above stay within their 128 words. The
    // fatal report comes before the table store.
    if (number >= MAX_VARS) base::report(Msg::TooManyVariables, Severity::Fatal, nullptr);
    var_table[number] = entry;
}

void init_numbering() {
    // Old var_table entries stay in place; release_variables reads just the first num_vars of
    // them.
    num_vars = 0;
    bit_word = 0;
    bit_mask = 1;
    bits_used = 0;
}

void hide_symbol(Symbol* e) {
    ++scope_epoch;
    // The entry remains in its list and bucket, so walks over the scope still meet it. Its hash is
    // unchanged, but the emptied text no longer equals a real name.
    e->name[0] = '\0';
}

Symbol* lookup_token_entry() {
    source::CachedToken* t = source::token_entry;
    // Both scope pointers are compared as well as the epoch, because switching to another
    // function's scopes need not add an entry.
    if (t && t->symbol_epoch == scope_epoch && t->symbol_scope[0] == scope_params &&
        t->symbol_scope[1] == scope_locals)
        return static_cast<Symbol*>(t->symbol);
    Symbol* e = find_in_scopes(source::token_raw, source::token_hash);
    // A failed search is not cached, so an unknown name is searched again each time.
    if (!e) return nullptr;
    if (t) {
        t->symbol = e;
        t->symbol_scope[0] = scope_params;
        t->symbol_scope[1] = scope_locals;
        t->symbol_epoch = scope_epoch;
    }
    return e;
}

Cell* lookup_token_symbol() {
    Symbol* e = lookup_token_entry();
    return e ? e->value : nullptr;
}

void init_symbols() {
    // Cached tokens may still point at entries of the old table; the new epoch makes
    // lookup_token_entry ignore them.
    ++scope_epoch;
    if (globals.buckets) base::mem_free(globals.buckets, sizeof(Symbol*) * globals.bucket_count);
    globals = SymList{};
    struct Univ {
        const char* name;
        int kind;
        std::uint16_t marks;
        Cell** cell;
    };
    // number_variable appends inputs, nodes or flip-flops it numbers to univ_igroup, while status
    // codes take their positions from the other four groups.
    const Univ univ[] = {
        {"univ.igroup", K_ARRAY + K_INPUT, 0, &univ_igroup},
        {"univ.inpgroup", K_ARRAY + K_INPUT, 0, &univ_inpgroup},
        {"univ.ffgroup", K_ARRAY + K_FF, cells::DF_NAMED | cells::DF_FLIPFLOP, &univ_ffgroup},
        {"univ.ndgroup", K_ARRAY + K_NODE, cells::DF_NAMED | cells::DF_NODE, &univ_ndgroup},
        {"univ.outgroup", K_ARRAY + K_OUTPUT, cells::DF_NAMED | cells::DF_OUTPUT, &univ_outgroup},
    };
    for (const Univ& u : univ) {
        // scope_params must be null at this point, or the groups would not be declared among the
        // globals.
        Symbol* e = declare_symbol(u.name, u.kind, false);
        Cell* g = e->value;
        // With a count of zero and a node without a cell, group_append puts the first element into
        // the existing node.
        g->count = 0;
        g->dflags |= u.marks;
        *u.cell = g;
        if (u.kind == K_ARRAY + K_FF || u.kind == K_ARRAY + K_NODE) {
            // Node and flip-flop groups get a parallel group for function cells. It shares the
            // entry, so its cells lead back to the same name.
            g->part = cells::cell_new(cells::VT_GROUP);
            g->part->dflags |= u.marks;
            g->part->symbol = e;
        }
    }
}

void build_variable_lists() {
    cells::ListNode* clock_last = nullptr;
    cells::ListNode* ff_last = nullptr;
    clock_list = ff_list = nullptr;
    for (Symbol* e = globals.head; e; e = e->next) {
        if (e->value && (e->value->dflags & cells::DF_CLOCK)) {
            // A null last node starts a new list, and the node returned first is kept as the head.
            // Both lists follow the order of declaration.
            clock_last = cells::node_append(clock_last);
            clock_last->cell = e->value;
            if (!clock_list) clock_list = clock_last;
        }
        // Flip-flop arrays have a different kind and are not matched by this test.
        if (e->kind == K_FF) {
            ff_last = cells::node_append(ff_last);
            ff_last->cell = e->value;
            if (!ff_list) ff_list = ff_last;
        }
    }
}

void release_variables() {
    for (int i = 0; i < num_vars; ++i) {
        Cell* c = var_table[i]->value;
        cells::nodes_free(c->net_list);
        // Cleared after the free so that a later call does not release the same nodes again.
        c->net_list = nullptr;
        // The function held in part is reset, while the variable's own on and off literals are
        // left alone.
        reset_group(c->part);
    }
    for (cells::ListNode* n = clock_list; n; n = n->next) {
        cells::nodes_free(n->cell->net_list);
        n->cell->net_list = nullptr;
    }
    for (Symbol* e = globals.head; e; e = e->next) {
        int k = e->kind;
        // These kinds hold their functions in the cell or its elements, not in a part, and have no
        // number, so the first loop did not reach them.
        if (k == K_BOOL || k == K_OUTPUT || k == K_ARRAY + K_BOOL || k == K_ARRAY + K_OUTPUT) {
            reset_group(e->value);
        } else if (k == K_FUNCTION && e->value->func) {
            // Locals cannot be design variables, so Booleans and Boolean arrays are the kinds to
            // look for here.
            for (Symbol* l = e->value->func->locals.head; l; l = l->next)
                if (l->kind == K_BOOL || l->kind == K_ARRAY + K_BOOL) reset_group(l->value);
        }
    }
}

int declared_kind(const Cell* c) {
    if (!c->symbol) return c->type;
    int k = c->symbol->kind;
    // Elements share the array's entry, so its kind cannot tell an element from the whole array.
    // The cell's own type can.
    if (k == K_ARRAY + K_BOOL || k == K_INT_ARRAY) return c->type;
    return k;
}

int cell_type_for(int kind) {
    using namespace cells;
    switch (kind) {
    case K_BOOL:
    case K_OUTPUT: return VT_LOGIC;
    case K_INPUT:
    case K_NODE:
    case K_FF: return VT_SIGNAL;
    case K_INT: return VT_INT;
    case K_INT_ARRAY: return VT_INT_ARRAY;
    case K_FUNCTION: return VT_FUNCTION;
    case K_STRING: return VT_STRING;
    case K_ARRAY + K_BOOL:
    case K_ARRAY + K_OUTPUT: return VT_GROUP;
    case K_OPEN + K_ARRAY + K_BOOL: return VT_VARGROUP;
    // Remaining array kinds, such as K_ARRAY + K_NODE, become signal groups. A kind without the
    // array bit is taken to be a cell type already and passes through.
    default: return (kind & K_ARRAY) ? VT_SIGNAL_GROUP : kind;
    }
}

}  // namespace symbols
