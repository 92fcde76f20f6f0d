// Printed names: the declared name of the variable behind a value, the
// index of an element, the flip-flop notation, and the renaming that the
// output settings ask for.
#include "symbols/print_name.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/diag.h"
#include "base/run.h"
#include "base/settings.h"
#include "symbols/symtab.h"

namespace symbols {

using cells::Cell;

namespace {

// Position of a cell in a group's element list, or -1.
int position_in(const Cell* group, const Cell* element) {
    // Elements are matched by address. The walk also ends at a node without a cell, which is how
    // an empty group's first node looks.
    int i = 0;
    for (const cells::ListNode* n = group->elems; n && n->cell; n = n->next, ++i)
        if (n->cell == element) return i;
    return -1;
}

}  // namespace

int var_print_name(const Cell* v, char* buffer) {
    buffer[0] = '\0';
    const symbols::Symbol* s = v->symbol;
    if (!s) {
        std::strcpy(buffer, "???");
        return 1;
    }
    if (base::pass_no == 1) return 0;
    char raw[PRINT_NAME_MAX * 2 + 48];
    // Elements and function cells share the entry of their variable, so comparing v with the
    // entry's own cell tells which notation is needed.
    const Cell* owner = s->value;
    if (!owner || owner == v) {
        std::snprintf(raw, sizeof raw, "%s", s->name);
    } else if (owner->part == v && (v->dflags & (cells::DF_NODE | cells::DF_FLIPFLOP))) {
        // The function cell of a node prints like the node itself; that of a flip-flop gets ":D",
        // which the last loop turns into ff_extension.
        std::snprintf(raw, sizeof raw, "%s%s", s->name, (v->dflags & cells::DF_FLIPFLOP) ? ":D" : "");
    } else if (owner->type == cells::VT_INT_ARRAY && v->type == cells::VT_INT &&
               v->ip >= owner->ints && v->ip < owner->ints + owner->count) {
        // An integer element has no list position. Its ip points into the array's storage, so ip
        // equal to ints + 3 gives index 3.
        std::snprintf(raw, sizeof raw, "%s[%d]", s->name, static_cast<int>(v->ip - owner->ints));
    } else {
        // The variable's own elements are searched first, then the parallel group in part that
        // holds function cells. A cell found in neither is an internal error.
        int i = cells::is_group(owner) ? position_in(owner, v) : -1;
        if (i < 0 && owner->part && cells::is_group(owner->part)) i = position_in(owner->part, v);
        if (i < 0) base::internal_error(1901);
        std::snprintf(raw, sizeof raw, "%s[%d]", s->name, i);
    }
    // alu.c[3] is printed as alu[3].c when reformatting is on.
    char name[sizeof raw];
    std::size_t len = std::strlen(raw);
    const char* dot = std::strchr(raw, settings::reformat_separator);
    const char* open = std::strrchr(raw, '[');
    if (settings::reformat_extension && len && raw[len - 1] == ']' && dot && open && dot < open) {
        // With "." as separator, "alu.c[3]" has len 8, head 3 and index 3. The pieces "alu", "[3]"
        // and ".c" again make 8 characters, so len still marks the end.
        std::size_t head = static_cast<std::size_t>(dot - raw);
        std::size_t index = len - static_cast<std::size_t>(open - raw);
        std::memcpy(name, raw, head);
        std::memcpy(name + head, open, index);
        std::memcpy(name + head + index, dot, static_cast<std::size_t>(open - dot));
        name[len] = '\0';
    } else {
        std::memcpy(name, raw, len + 1);
    }
    // Characters beyond PRINT_NAME_MAX are dropped while n stays at the limit, so the caller's
    // buffer needs PRINT_NAME_MAX + 1 bytes for the closing zero.
    std::size_t n = 0;
    auto put = [&](std::string_view piece) {
        for (char ch : piece)
            if (n < PRINT_NAME_MAX) buffer[n++] = ch;
    };
    for (std::size_t i = 0; name[i]; ++i) {
        if (name[i] == ':' && name[i + 1] == 'D') {
            put(settings::ff_extension);
            ++i;
        } else if (name[i] == '[') {
            put(settings::name_index_prefix);
        } else if (name[i] == ']') {
            put(settings::name_index_suffix);
        } else {
            put(std::string_view(&name[i], 1));
        }
    }
    buffer[n] = '\0';
    return 0;
}

}  // namespace symbols
