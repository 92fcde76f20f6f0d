// Symbol entries, scopes, variable numbering and the universal groups.
#pragma once
#include <cstdint>
#include "cells/cell.h"
#include "source/store.h"

namespace symbols {

// Kind codes.
constexpr int K_BOOL      = 1;
constexpr int K_INPUT     = 2;
constexpr int K_OUTPUT    = 3;
constexpr int K_INT       = 4;
constexpr int K_INT_ARRAY = 5;
constexpr int K_FUNCTION  = 6;
constexpr int K_NODE      = 7;
constexpr int K_FF        = 8;
constexpr int K_STRING    = 9;
constexpr int K_ARRAY     = 128;
constexpr int K_OPEN      = 256;   // "[]" while a parameter's type is declared

struct Symbol {
    Symbol* next;
    cells::Cell* value;
    int kind;
    char* name;
    Symbol* hash_next;    // the next entry of the same bucket of its scope
    std::uint32_t hash;   // of the name it was declared with
};

// A scope: its entries in the order of declaration and, once it holds more
// than a few, an index of buckets by the hash of their names, so that a name
// is found without walking the whole scope.
struct SymList {
    Symbol* head = nullptr;
    Symbol* tail = nullptr;
    Symbol** buckets = nullptr;
    std::uint32_t bucket_count = 0;
    std::uint32_t count = 0;
};

// The record of a declared function: its scopes, where its body starts in
// the store, whether it is running, and its result.
struct FuncRecord {
    SymList params;
    SymList locals;
    const source::Segment* body_seg;   // null while the function has no body
    int body_off;
    int executing;
    int result_kind;
    cells::Cell* result;
};

constexpr int VAR_TABLE_SIZE = 4096;

extern SymList globals;
extern int num_vars;
extern Symbol* var_table[VAR_TABLE_SIZE];
extern source::SrcPos decl_pos;   // position named by declaration messages

// Scope of the function being declared or walked.
extern SymList* scope_params;     // null outside functions
extern SymList* scope_locals;
extern bool param_phase;

// The universal groups (their cells).
extern cells::Cell* univ_igroup;
extern cells::Cell* univ_inpgroup;
extern cells::Cell* univ_ffgroup;
extern cells::Cell* univ_ndgroup;
extern cells::Cell* univ_outgroup;

// Lists built after the declarations.
extern cells::ListNode* clock_list;   // global cells with DF_CLOCK
extern cells::ListNode* ff_list;      // scalar flip-flop cells

Symbol* declare_symbol(const char* name, int kind, bool check_reserved);
Symbol* find_symbol(const SymList& list, const char* name);
// The same with the name's hash (source::name_hash) already known.
Symbol* find_symbol(const SymList& list, const char* name, std::uint32_t hash);
// Appends an entry without a cell (function parameters).
Symbol* append_symbol(SymList& list, const char* name, int kind);
cells::Cell* lookup_symbol(const char* name);
cells::Cell* lookup_symbol(const char* name, std::uint32_t hash);
// The variable that the pending word token names, or null; what it finds is
// kept with the token while the scopes stay as they are.
cells::Cell* lookup_token_symbol();
// The same, as its entry.
Symbol* lookup_token_entry();
// Grows with every change to the scopes' entries: a name found before may
// find another entry (or none) after.
extern std::uint32_t scope_epoch;
// Takes an entry out of reach of every lookup (a declaration that failed
// half-way); it stays in its scope's list.
void hide_symbol(Symbol* entry);
void number_variable(Symbol* entry);
void group_append(cells::Cell* group, cells::Cell* element);
void init_numbering();
void init_symbols();
void build_variable_lists();

// Releases what the variables still hold at the end of the run.
void release_variables();

// The type of the cell that holds a variable (or a function's result) of
// the given kind.
int cell_type_for(int kind);

// The kind of the variable behind a cell: its entry's kind, except that
// groups of bool and integer arrays (and temporaries) give the cell type.
int declared_kind(const cells::Cell* cell);

// The prototype cells that stand in for values of each kind while a program
// is checked; each owns a private entry with an empty name and its kind code.
void make_prototypes();
cells::Cell* proto_for_kind(int kind);

}  // namespace symbols
