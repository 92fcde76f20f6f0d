// The attribute statements (*_attrib) and the attribute lists of
// declarations.
#include "interp/decl.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/diag.h"
#include "base/run.h"
#include "interp/expr.h"
#include "base/mem.h"
#include "source/tokenizer.h"
#include "symbols/attrib.h"
#include "symbols/symtab.h"

namespace interp {

using namespace symbols;

using base::Msg;
using base::Severity;

using cells::Cell;
using source::cur_char;
using source::cur_pos;

namespace {

// Both limits leave out the closing NUL, so the buffers that names are read into are one char
// longer.
constexpr int ATTR_VALUE_MAX = 255;   // value texts in declarations
constexpr int ATTR_DEF_MAX = 1023;    // value texts in definitions

// The block is exactly as long as the text plus its NUL, because free_text works out the size
// again from the text itself.
char* copy_text(std::string_view s) {
    auto* p = static_cast<char*>(base::mem_alloc(s.size() + 1));
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = '\0';
    return p;
}

// The size handed back comes from strlen, so a text must keep its length while it lives. Null is
// not accepted; callers whose text may be missing test for it first.
void free_text(char* s) { base::mem_free(s, std::strlen(s) + 1); }

// Adds a definition to one list, unless the name is already defined there;
// true when it was added.
bool add_def(AttrDef*& list, const AttrDef& proto, const source::SrcPos& pos) {
    // The earlier definition stays in force. The proto's name and values still belong to the
    // caller, which frees them when no list took them.
    if (find_def(list, proto.name)) {
        base::report_s(proto.name, Msg::AttributeRedefined, Severity::ContinueChecking, &pos);
        return false;
    }
    // Each list gets a record of its own, but the copy is shallow: name and values point to the
    // same memory as in proto and in the records of other lists.
    auto* d = static_cast<AttrDef*>(base::mem_alloc(sizeof(AttrDef)));
    *d = proto;
    d->next = nullptr;
    // Walking the links rather than the records lets an empty list go the same way, and keeps
    // definitions in source order.
    AttrDef** tail = &list;
    while (*tail) tail = &(*tail)->next;
    *tail = d;
    return true;
}

// A design variable (input, output, node or flip-flop) or a group of them.
bool names_design_variable(const Cell* c) {
    using namespace cells;
    if (c->type == VT_SIGNAL || c->type == VT_SIGNAL_GROUP) return true;
    // A logic cell or a group needs the output flag to count; without it the reference is refused.
    if ((c->type == VT_LOGIC || c->type == VT_GROUP) && (c->dflags & DF_OUTPUT)) return true;
    return false;
}

// One attribute item of a declaration; a %v item bound to a group has one
// cell per element.
struct Item {
    AttrDef* def;
    std::int32_t value = 0;
    // A copy owned by the item until a record takes it over; null for the other kinds.
    void* text = nullptr;
    // Borrowed cells, filled for a %v item only.
    std::vector<Cell*> cells;
};

cells::ListNode* first_node(Cell* group) { return group->elems; }

}  // namespace

// attrib_list: "(" attrib { "," attrib } ")"
// attrib:      name [ "=" value ]
AttrValue* parse_attrib_values(AttrDef* defs) {
    if (param_phase) {
        base::report(Msg::IllegalDeclaration, Severity::AbandonStatement, &cur_pos);
        return nullptr;
    }
    // Items are gathered first and turned into records only after the last ')', so an error on the
    // way has only texts to free.
    std::vector<Item> items;
    // After a message that lets checking go on in place, the declaration is
    // still given up: its rest is skipped here.
    // The texts read so far belong to no record then.
    auto fail = [&items](bool skip) -> AttrValue* {
        for (const Item& it : items)
            if (it.text) free_text(static_cast<char*>(it.text));
        if (skip) source::skip_statement();
        return nullptr;
    };
    // Lists that follow each other are gathered into one, so (a)(b) gives the same items as (a,
    // b). Without a '(' nothing is gathered and the result is null, the same as after an error.
    while (cur_char == '(') {
        source::skip_char();
        for (;;) {
            source::next_token();
            source::SrcPos name_pos = source::tok_pos;
            char name[source::TOKEN_BUF];
            std::strcpy(name, source::token_raw);
            if (!source::is_identifier(name)) {
                base::report(Msg::IllegalSymbol, Severity::ContinueChecking, &name_pos);
                return fail(true);
            }
            source::take_token();
            AttrDef* def = find_def(defs, name);
            if (!def) {
                base::report_s(name, Msg::UndefinedAttribute, Severity::AbandonStatement, &name_pos);
                return fail(false);
            }
            // The break leaves only this search: after the message the repeated item is still read
            // and stored behind the first.
            for (const Item& it : items)
                if (it.def == def) {
                    base::report(Msg::DuplicateAttribute, Severity::ContinueChecking, &name_pos);
                    break;
                }
            Item item;
            item.def = def;
            // An enumerated attribute may stand without a value and then keeps index 0, its first
            // listed value. The other kinds must have '='.
            if (def->type == AT_ENUM) {
                if (cur_char == '=') {
                    source::skip_char();
                    source::SrcPos value_pos = cur_pos;
                    char value[ATTR_VALUE_MAX + 1];
                    if (source::read_name(value, sizeof value)) return fail(false);
                    // Index 0 is a real value, so -1 marks "not found". The loop runs to the end:
                    // with the values slow fast slow, the text slow gives 2, not 0.
                    item.value = -1;
                    for (int i = 0; i < def->count; ++i)
                        if (std::strcmp(def->values[i], value) == 0) item.value = i;
                    if (item.value < 0) {
                        base::report_s(def->name, Msg::IllegalAttributeValue, Severity::ContinueChecking, &value_pos);
                        // Checking goes on after the message, so the index is put back to the
                        // default instead of leaving -1 in the record.
                        item.value = 0;
                    }
                }
            } else {
                if (!source::expect('=')) {
                    return fail(false);
                }
                source::skip_char();
                if (def->type == AT_NUMBER) {
                    if (interp::eval_int(true, &item.value)) return fail(false);
                } else if (def->type == AT_TEXT) {
                    char value[ATTR_VALUE_MAX + 1];
                    if (source::read_name(value, sizeof value)) return fail(false);
                    // Nothing can fail between this copy and the push_back below, so fail() finds
                    // every text in items.
                    item.text = copy_text(value);
                } else {
                    source::next_token();
                    source::SrcPos ref_pos = source::tok_pos;
                    int index = 0;
                    Cell* c = interp::ref_parse(&index, interp::REF_CONST_INDEX);
                    if (!c) return fail(false);
                    if (c->type == cells::VT_INT_ARRAY || index == 1 || !names_design_variable(c)) {
                        base::report(Msg::IllegalType, Severity::AbandonStatement, &ref_pos);
                        return fail(false);
                    }
                    if (cells::is_group(c)) {
                        for (cells::ListNode* n = first_node(c); n && n->cell; n = n->next)
                            item.cells.push_back(n->cell);
                        // An empty group leaves one null cell, and the record's ref is then null.
                        if (item.cells.empty()) item.cells.push_back(nullptr);
                    } else {
                        item.cells.push_back(c);
                    }
                }
            }
            items.push_back(std::move(item));
            if (cur_char == ',') {
                source::skip_char();
                continue;
            }
            break;
        }
        if (!source::expect(')')) {
            return fail(false);
        }
        source::skip_char();
    }
    // One value list per declared variable: a %v attribute bound to a group
    // gives the next variable the next element; the last one stays.
    std::size_t lists = 1;
    // With one item bound to a group of 3 and another to a group of 2, three lists are made; the
    // second item gives its elements 0, 1, 1. Items without cells repeat the same value in each
    // list.
    for (const Item& it : items) lists = std::max(lists, it.cells.size());
    AttrValue* first = nullptr;
    AttrValue* prev_head = nullptr;
    for (std::size_t k = 0; k < lists; ++k) {
        AttrValue* head = nullptr;
        AttrValue* tail = nullptr;
        for (const Item& it : items) {
            AttrValue* r = attr_record_new();
            r->def = it.def;
            r->value = it.value;
            // Every list's record points to the same text, not to a copy, so it must be freed once
            // only.
            r->ref = it.text;
            if (!it.cells.empty()) r->ref = it.cells[std::min(k, it.cells.size() - 1)];
            if (tail)
                tail->next = r;
            else
                head = r;
            tail = r;
        }
        if (!first) first = head;
        // Records of one list hang together by next; the heads of the lists hang together by
        // next_elem.
        if (prev_head) prev_head->next_elem = head;
        prev_head = head;
    }
    return first;
}

// Frees the list at `from` and all lists after it; null does nothing. Ask for the texts only when
// no list before `from` is still in use, as those would share them.
void release_attrib_values(AttrValue* from, bool with_texts) {
    for (AttrValue* head = from; head;) {
        // The link to the next list sits in the head record, so it is read before that record
        // goes.
        AttrValue* next_head = head->next_elem;
        for (AttrValue* r = head; r;) {
            AttrValue* next = r->next;
            // Texts are freed with the first list only, since the later ones repeat the same
            // pointers. The ref of a %v record is a cell that the record does not own.
            if (with_texts && head == from && r->def->type == AT_TEXT && r->ref)
                free_text(static_cast<char*>(r->ref));
            attr_record_free(r);
            r = next;
        }
        head = next_head;
    }
}

// attrib_stmt: ( "input_attrib" | "output_attrib" | "node_attrib" | "ff_attrib"
//               | "anyout_attrib" ) name ( "%n" | "%v" | "%s" | { value } ) ";"
int attribute_statement() {
    // Returns 1 with the token not taken when the statement is not an attribute definition, so the
    // caller can still look at it. Once the keyword is accepted the result is 0, after a message
    // too.
    source::next_token();
    if (!source::token_pending()) return 1;
    // This is only a view of the tokenizer's text, so the keyword is turned into a number before
    // the token is taken.
    std::string_view kw = source::token;
    // 0 stands for the anyout form and ends in the default branch of the switch below.
    int which;
    if (kw == "ff_attrib")
        which = K_FF;
    else if (kw == "node_attrib")
        which = K_NODE;
    else if (kw == "output_attrib")
        which = K_OUTPUT;
    else if (kw == "input_attrib")
        which = K_INPUT;
    else if (kw == "anyout_attrib")
        which = 0;
    else
        return 1;
    ++base::decl_count;
    source::take_token();
    source::next_token();
    source::SrcPos name_pos = source::tok_pos;
    if (!source::token_is_identifier()) {
        base::report(Msg::IllegalSymbol, Severity::AbandonStatement, &name_pos);
        return 0;
    }
    // Zeroed, so values stays null and count 0 for the % forms and for a definition that lists no
    // values.
    AttrDef def{};
    char name[source::TOKEN_BUF];
    std::strcpy(name, source::token_raw);
    def.type = AT_ENUM;
    source::take_token();
    std::vector<char*> values;
    // The texts read so far belong to no definition after an error.
    auto drop_values = [&values]() {
        for (char* v : values) free_text(v);
        return 0;
    };
    if (cur_char == '%') {
        source::SrcPos pct = cur_pos;
        source::next_char();
        // The cast keeps a negative char away from tolower, where it would be undefined. Either
        // case of the letter is accepted.
        char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(cur_char)));
        if (letter == 'n')
            def.type = AT_NUMBER;
        else if (letter == 'v')
            def.type = AT_VAR;
        else if (letter == 's')
            def.type = AT_TEXT;
        else {
            base::report(Msg::IllegalAttributeDefinition, Severity::AbandonStatement, &pct);
            return 0;
        }
        source::skip_char();
    } else {
        while (cur_char != ';') {
            // Tested before the next text is read, so exactly ATTR_MAX_VALUES texts are still
            // accepted.
            if (static_cast<int>(values.size()) == ATTR_MAX_VALUES) {
                base::report(Msg::TooManyAttributeStrings, Severity::AbandonStatement, &cur_pos);
                return drop_values();
            }
            char value[ATTR_DEF_MAX + 1];
            if (source::read_name(value, sizeof value)) return drop_values();
            values.push_back(copy_text(value));
        }
    }
    if (!source::expect(';')) {
        return drop_values();
    }
    source::skip_char();
    // Copied only after the last syntax error exit, so those exits have no name to free.
    def.name = copy_text(name);
    def.count = static_cast<int>(values.size());
    if (!values.empty()) {
        // Only the pointers move into the array; from here on the definition and the vector name
        // the same texts.
        def.values = static_cast<char**>(base::mem_alloc(sizeof(char*) * values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) def.values[i] = values[i];
    }
    bool added = false;
    switch (which) {
    case K_FF: added = add_def(ff_attribs, def, name_pos); break;
    case K_NODE: added = add_def(node_attribs, def, name_pos); break;
    case K_OUTPUT: added = add_def(output_attribs, def, name_pos); break;
    case K_INPUT: added = add_def(input_attribs, def, name_pos); break;
    default:
        // One definition shared by the three lists.
        added = add_def(ff_attribs, def, name_pos);
        // add_def stands before the || so that it runs even when an earlier list took the
        // definition; the other way round, this list would be skipped.
        added = add_def(node_attribs, def, name_pos) || added;
        added = add_def(output_attribs, def, name_pos) || added;
        break;
    }
    // If even one list took the definition, its record uses the name and values, so they are freed
    // only when all refused it.
    if (!added) {
        free_text(def.name);
        drop_values();
        if (def.values) base::mem_free(def.values, sizeof(char*) * values.size());
    }
    return 0;
}

}  // namespace interp
