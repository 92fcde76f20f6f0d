// Declaration statements: string, bool, int, inputs, outputs, nodes,
// flip-flops, arrays and groups.  The same statements type the parameters
// and declare the locals of user functions.
#include "interp/decl.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/diag.h"
#include "base/run.h"
#include "builtins/lint.h"
#include "interp/expr.h"
#include "interp/func.h"
#include "base/mem.h"
#include "source/tokenizer.h"
#include "symbols/attrib.h"
#include "symbols/symtab.h"

namespace interp {

using namespace cells;

using namespace symbols;

using base::Msg;
using base::Severity;

using cells::Cell;
using source::cur_char;
using source::cur_pos;

Cell* clock_cell = nullptr;

namespace {

// Locals declared with "group": they refer to other variables' cells.
std::vector<const Symbol*> local_group_aliases;

constexpr int KIND_GROUP = -1;
constexpr int MAX_DIM = 4096;
constexpr int MAX_INT_DIM = 65536;
constexpr int MAX_GROUP_ITEMS = 4096;

int keyword_kind(std::string_view w) {
    if (w == "string") return K_STRING;
    if (w == "bool" || w == "boolean") return K_BOOL;
    if (w == "out" || w == "output") return K_OUTPUT;
    if (w == "inp" || w == "input") return K_INPUT;
    if (w == "node") return K_NODE;
    if (w == "ff" || w == "flip_flop") return K_FF;
    if (w == "int" || w == "integer") return K_INT;
    if (w == "group") return KIND_GROUP;
    return 0;
}

bool is_design(int kind) {
    return kind == K_INPUT || kind == K_OUTPUT || kind == K_NODE || kind == K_FF;
}

AttrDef* attrib_list_for(int kind) {
    switch (kind) {
    case K_INPUT: return input_attribs;
    case K_OUTPUT: return output_attribs;
    case K_NODE: return node_attribs;
    default: return ff_attribs;
    }
}

// The value lists of one declaration's attribute list, handed to the
// declared variables in turn.
struct AttrLists {
    AttrValue* first = nullptr;
    AttrValue* cur = nullptr;   // the list for the next variable
    bool cur_taken = false;     // a variable holds cur (the last list stays in use)
};

// The value list for the next declared variable.
AttrValue* take_attrs(AttrLists& lists) {
    AttrValue* a = lists.cur;
    lists.cur_taken = true;
    if (a && a->next_elem) {
        lists.cur = a->next_elem;
        lists.cur_taken = false;
    }
    return a;
}

// After the statement, successful or not: the lists that no variable took
// go back (a declaration that failed before its first variable took none).
void release_untaken(const AttrLists& lists) {
    if (!lists.cur || lists.cur_taken) return;
    // The last list a variable took no longer leads to the ones given back.
    for (AttrValue* head = lists.first; head; head = head->next_elem) {
        if (head->next_elem == lists.cur) head->next_elem = nullptr;
    }
    interp::release_attrib_values(lists.cur, lists.cur == lists.first);
}

Cell* shared_clock() {
    if (!clock_cell) {
        clock_cell = cells::cell_new(cells::VT_LOGIC);
        clock_cell->dflags |= cells::DF_NAMED | cells::DF_CLOCK;
    }
    return clock_cell;
}

// Numbers a top-level design variable and files it into its universal group.
void file_design_variable(int kind, Symbol* e, AttrLists& attrs) {
    using namespace interp;
    Cell* c = e->value;
    c->attrs = take_attrs(attrs);
    builtins::lint_note_declaration(e, decl_pos);
    switch (kind) {
    case K_INPUT:
        number_variable(e);
        group_append(univ_inpgroup, c);
        break;
    case K_OUTPUT:
        c->dflags |= DF_NAMED | DF_OUTPUT;
        group_append(univ_outgroup, c);
        break;
    case K_NODE:
        number_variable(e);
        c->dflags |= DF_NODE;
        group_append(univ_ndgroup, c);
        if (!c->part) c->part = cell_new(VT_LOGIC);
        c->part->dflags |= DF_NAMED | DF_NODE;
        c->part->symbol = e;
        c->part->attrs = c->attrs;
        group_append(univ_ndgroup->part, c->part);
        break;
    default:  // K_FF
        number_variable(e);
        c->dflags |= DF_FLIPFLOP | DF_FF_MARK;
        group_append(univ_ffgroup, c);
        if (!c->part) c->part = cell_new(VT_LOGIC);
        c->part->dflags |= DF_NAMED | DF_FLIPFLOP | DF_FF_MARK;
        c->part->symbol = e;
        c->part->attrs = c->attrs;
        c->part->part = shared_clock();
        group_append(univ_ffgroup->part, c->part);
        break;
    }
}

// The group of the elements' part cells of a node or flip-flop array/group.
void build_part_group(Cell* array) {
    using namespace interp;
    std::uint16_t marks = array->dflags & (DF_NODE | DF_FLIPFLOP);
    GroupBuild parts;
    for (ListNode* n = array->elems; n && n->cell; n = n->next) parts.add(n->cell->part);
    parts.group->symbol = array->symbol;
    parts.group->dflags |= DF_NAMED | marks;
    parts.group->vflags |= VF_BORROWED;
    array->part = parts.group;
}

// Reads a dimension up to and over `]`; the current character is the first
// one after `[`.  Returns the size, or 0 after a message.
int read_dimension(int max) {
    source::SrcPos dim_pos = cur_pos;
    std::int32_t n = 0;
    if (interp::eval_int(true, &n)) return 0;
    if (!source::expect(']')) {
        return 0;
    }
    source::skip_char();
    if (n < 1 || n > max) {
        base::report(Msg::IllegalDimensionSize, Severity::AbandonStatement, &dim_pos);
        return 0;
    }
    return n;
}

bool declare_scalar(int kind, const char* name, AttrLists& attrs) {
    Symbol* e = declare_symbol(name, kind, true);
    if (!e) return false;
    if (!scope_params && is_design(kind)) file_design_variable(kind, e, attrs);
    return true;
}

bool declare_integer_array(const char* name) {
    int n = read_dimension(MAX_INT_DIM);
    if (!n) return false;
    Symbol* e = declare_symbol(name, K_INT_ARRAY, true);
    if (!e) return false;
    Cell* c = e->value;
    c->count = n;
    c->ints = static_cast<std::int32_t*>(base::mem_alloc(sizeof(std::int32_t) * n));
    std::memset(c->ints, 0, sizeof(std::int32_t) * n);
    return true;
}

}  // namespace

Cell* declare_array(int kind, bool with_part, const char* name) {
    using namespace interp;
    int n = read_dimension(MAX_DIM);
    if (!n) return nullptr;
    Symbol* e = declare_symbol(name, kind + K_ARRAY, true);
    if (!e) return nullptr;
    Cell* a = e->value;
    ListNode* last = a->elems;
    for (int i = 0; i < n; ++i) {
        Cell* el;
        if (kind == K_BOOL) {
            el = cell_new(VT_LOGIC);
            el->symbol = e;
            el->dflags |= DF_NAMED;
        } else {
            char element_name[64];
            std::snprintf(element_name, sizeof element_name, "%s[%d]", name, i);
            Symbol* s = declare_symbol(element_name, kind, true);
            if (!s) return nullptr;
            el = s->value;
            if (with_part) {
                el->part = cell_new(VT_LOGIC);
                el->part->symbol = s;
            }
        }
        if (i > 0) last = node_append(last);
        last->cell = el;
        a->count = i + 1;
    }
    return a;
}

namespace {

// name[...] after a declaration keyword; the current character is `[`.
bool declare_array_form(int kind, const char* name, AttrLists& attrs) {
    using namespace interp;
    if (kind == K_STRING) {
        base::report(Msg::CommaOrSemicolonExpected, Severity::AbandonStatement, &cur_pos);
        return false;
    }
    source::skip_char();
    source::SrcPos close_pos = cur_pos;
    bool open = cur_char == ']';
    if (open) source::skip_char();
    if (kind == K_INT) {
        if (open) return declare_symbol(name, K_INT_ARRAY + K_OPEN, true) != nullptr;
        return declare_integer_array(name);
    }
    if (kind == K_BOOL) {
        if (!open) return declare_array(K_BOOL, false, name) != nullptr;
        Symbol* e = declare_symbol(name, VT_VARGROUP, true);
        if (!e) return false;
        if (e->value) e->value->elems->cell->symbol = e;
        return true;
    }
    if (scope_params) {
        // Inside a function only the open form types a parameter group.
        if (!open) {
            base::report(Msg::IllegalStructure, Severity::AbandonStatement, &decl_pos);
            return false;
        }
        return declare_symbol(name, kind + K_ARRAY + K_OPEN, true) != nullptr;
    }
    if (open) {
        // No size where one is needed: the expression is missing at `]`.
        base::report(Msg::IllegalExpression, Severity::AbandonStatement, &close_pos);
        return false;
    }
    bool with_part = kind == K_NODE || kind == K_FF;
    Cell* a = declare_array(kind, with_part, name);
    if (!a) return false;
    for (ListNode* n = a->elems; n && n->cell; n = n->next)
        file_design_variable(kind, n->cell->symbol, attrs);
    if (kind == K_OUTPUT) a->dflags |= DF_OUTPUT;
    if (kind == K_NODE) a->dflags |= DF_NAMED | DF_NODE;
    if (kind == K_FF) a->dflags |= DF_NAMED | DF_FLIPFLOP;
    if (with_part) build_part_group(a);
    return true;
}

// Adds elements j..i (ascending) of an array or group to a group being built.
bool add_range(Cell* group, Cell* from, int j, int i) {
    int k = 0;
    for (cells::ListNode* n = from->elems; n && n->cell && k <= i; n = n->next, ++k)
        if (k >= j) group_append(group, n->cell);
    return true;
}

// The items of a group declaration up to and over `]`.  `item_kind` receives
// the common kind of the items (constants count as bool).
bool read_group_items(Cell* g, Symbol* e, int& item_kind) {
    using namespace interp;
    for (;;) {
        source::next_token();
        source::SrcPos item_pos = source::tok_pos;
        if (g->count >= MAX_GROUP_ITEMS) {
            base::report(Msg::TooManyElements, Severity::AbandonStatement, &item_pos);
            return false;
        }
        std::string_view word = source::token_raw;
        if (word == "0" || word == "1") {
            if (item_kind && item_kind != K_BOOL) {
                base::report(Msg::IllegalMix, Severity::AbandonStatement, &item_pos);
                return false;
            }
            item_kind = K_BOOL;
            Cell* c = cell_copy(word == "1" ? true_cell : false_cell);
            c->dflags |= DF_NAMED;
            c->symbol = e;
            source::take_token();
            group_append(g, c);
        } else {
            char name[source::TOKEN_BUF];
            std::strcpy(name, source::token_raw);
            if (scope_params && find_symbol(*scope_params, name)) {
                base::report(Msg::IllegalParameterUse, Severity::AbandonStatement, &item_pos);
                return false;
            }
            Cell* v = lookup_symbol(name);
            if (!v) {
                base::report(Msg::UndefinedVariable, Severity::AbandonStatement, &item_pos);
                return false;
            }
            source::take_token();
            int k = v->symbol ? v->symbol->kind : 0;
            int base = k % K_ARRAY;
            if (base != K_BOOL && base != K_INPUT && base != K_OUTPUT && base != K_NODE && base != K_FF) {
                base::report(Msg::IllegalType, Severity::AbandonStatement, &item_pos);
                return false;
            }
            if (item_kind && item_kind != base) {
                base::report(Msg::IllegalMix, Severity::AbandonStatement, &item_pos);
                return false;
            }
            if (v->dflags & DF_VARLEN) {
                base::report(Msg::VarlenGroupAsElement, Severity::AbandonStatement, &item_pos);
                return false;
            }
            item_kind = base;
            if (!(k & K_ARRAY)) {
                group_append(g, v);
            } else if (cur_char != '[') {
                add_range(g, v, 0, v->count - 1);
            } else {
                source::skip_char();
                source::SrcPos index_pos = cur_pos;
                std::int32_t i = 0, j = 0;
                if (eval_int(true, &i)) return false;
                j = i;
                if (cur_char == ',') {
                    source::skip_char();
                    if (eval_int(true, &j)) return false;
                }
                if (i < 0 || i >= v->count) {
                    base::report(Msg::IndexOutOfRange, Severity::AbandonStatement, &index_pos);
                    return false;
                }
                if (j > i) {
                    base::report(Msg::LeftIndexNotGreater, Severity::AbandonStatement, &index_pos);
                    return false;
                }
                if (j < 0) {
                    base::report(Msg::IndexOutOfRange, Severity::AbandonStatement, &index_pos);
                    return false;
                }
                if (!source::expect(']')) {
                    return false;
                }
                source::skip_char();
                add_range(g, v, j, i);
            }
        }
        if (cur_char == ',') {
            source::skip_char();
            continue;
        }
        if (cur_char == ']') {
            source::skip_char();
            return true;
        }
        base::report(Msg::CommaOrBracketExpected, Severity::AbandonStatement, &cur_pos);
        return false;
    }
}

// Reads the name of a declarator; its position is the one that the
// declaration messages name.
bool read_declared_name(char* name) {
    source::next_token();
    decl_pos = source::tok_pos;
    std::strcpy(name, source::token_raw);
    if (!source::is_identifier(name)) {
        base::report(Msg::IllegalSymbol, Severity::AbandonStatement, &decl_pos);
        return false;
    }
    source::take_token();
    return true;
}

// group_decl: "group" name "=" "[" item { "," item } "]" ";"
// The group refers to the variables' own cells.
void group_declaration() {
    using namespace interp;
    char name[source::TOKEN_BUF];
    if (!read_declared_name(name)) return;
    for (char expected : {'=', '['}) {
        if (!source::expect(expected)) {
            return;
        }
        source::skip_char();
    }
    if (cur_char == ']') {
        base::report(Msg::UnexpectedCharacter, Severity::AbandonStatement, &cur_pos);
        return;
    }
    Symbol* e = declare_symbol(name, K_ARRAY + K_BOOL, true);
    if (!e) return;
    Cell* g = e->value;
    int item_kind = 0;
    bool ok = read_group_items(g, e, item_kind);
    // A function's local may not be a group of inputs, outputs, nodes or
    // flip-flops.
    bool local = scope_params && !param_phase;
    if (ok && local && item_kind != K_BOOL) {
        base::report(Msg::LocalTypeNotAccepted, Severity::AbandonStatement, &decl_pos);
        ok = false;
    }
    if (ok) {
        e->kind = K_ARRAY + item_kind;
        if (item_kind == K_OUTPUT) {
            g->dflags |= DF_OUTPUT;
        } else if (item_kind != K_BOOL) {
            g->type = VT_SIGNAL_GROUP;
            if (item_kind == K_NODE) g->dflags |= DF_NODE;
            if (item_kind == K_FF) g->dflags |= DF_FLIPFLOP;
            if (item_kind == K_NODE || item_kind == K_FF) build_part_group(g);
        }
        if (!source::expect(';')) {
            ok = false;
        } else {
            source::skip_char();
        }
    }
    // A half-built group must not be found.
    if (!ok) hide_symbol(e);
    if (ok && local) local_group_aliases.push_back(e);
}

// decl_item { "," decl_item } ";"
void declarators(int kind, AttrLists& attrs) {
    for (;;) {
        char name[source::TOKEN_BUF];
        if (!read_declared_name(name)) return;
        bool ok = cur_char == '[' ? declare_array_form(kind, name, attrs)
                                  : declare_scalar(kind, name, attrs);
        if (!ok) return;
        if (cur_char == ',') {
            source::skip_char();
            continue;
        }
        if (cur_char == ';') {
            source::skip_char();
            return;
        }
        base::report(Msg::CommaOrSemicolonExpected, Severity::AbandonStatement, &cur_pos);
        return;
    }
}

}  // namespace

bool is_group_alias(const Symbol* local) {
    for (const Symbol* s : local_group_aliases)
        if (s == local) return true;
    return false;
}

// declaration: type [ attrib_list ] decl_item { "," decl_item } ";"
//            | group_decl | function_decl
// type:        "bool" | "int" | "string" | "inp" | "out" | "node" | "ff" (and long forms)
// decl_item:   name [ "[" expr "]" ]
int declaration_statement() {
    source::next_token();
    if (!source::token_pending()) return 1;
    int kind = keyword_kind(source::token);
    if (!kind) return 1;
    ++base::decl_count;
    source::take_token();
    if (kind == KIND_GROUP || kind == K_STRING || kind == K_BOOL || kind == K_INT) {
        source::next_token();
        if (source::token_pending() && cur_char == '(') {
            interp::function_declaration(kind == KIND_GROUP ? K_ARRAY + K_BOOL : kind);
            return 0;
        }
    }
    if (kind == KIND_GROUP) {
        group_declaration();
        return 0;
    }
    AttrLists attrs;
    if (is_design(kind) && cur_char == '(') {
        attrs.first = attrs.cur = parse_attrib_values(attrib_list_for(kind));
        if (!attrs.first) return 0;
    }
    declarators(kind, attrs);
    release_untaken(attrs);
    return 0;
}

}  // namespace interp
