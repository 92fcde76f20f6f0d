// Attribute definitions and the records of attribute values.
#include "symbols/attrib.h"

#include <cstring>

#include "base/mem.h"

namespace symbols {

AttrDef* input_attribs = nullptr;
AttrDef* output_attribs = nullptr;
AttrDef* node_attribs = nullptr;
AttrDef* ff_attribs = nullptr;

namespace {

constexpr int ATTR_CHUNK = 8;

// Attribute value records are pooled: they are never handed back.
AttrValue* free_attrs = nullptr;

}  // namespace

// Just the list head is dropped, so the next attr_record_new call starts a fresh chunk.
void attr_pool_reset() { free_attrs = nullptr; }

AttrValue* attr_record_new() {
    // An empty pool gets eight records in one allocation, chained through next: record 0 points to
    // 1, and record 7 ends the chain.
    if (!free_attrs) {
        auto* chunk = static_cast<AttrValue*>(
            base::mem_alloc(sizeof(AttrValue) * ATTR_CHUNK));
        for (int i = 0; i < ATTR_CHUNK; ++i)
            chunk[i].next = (i + 1 < ATTR_CHUNK) ? &chunk[i + 1] : nullptr;
        free_attrs = chunk;
    }
    AttrValue* a = free_attrs;
    free_attrs = a->next;
    // Wipes the pool link and leftovers of earlier use. def is null afterwards and must be set
    // before find_attrib walks a list holding the record.
    std::memset(static_cast<void*>(a), 0, sizeof(*a));
    return a;
}

void attr_record_free(AttrValue* a) {
    // This overwrites the record's list link, so a caller freeing a whole list must read next
    // first.
    a->next = free_attrs;
    free_attrs = a;
}

AttrValue* find_attrib(AttrValue* list, const char* name) {
    for (AttrValue* a = list; a; a = a->next)
        if (std::strcmp(a->def->name, name) == 0) return a;
    return nullptr;
}

AttrDef* find_def(AttrDef* list, const char* name) {
    for (AttrDef* d = list; d; d = d->next)
        if (std::strcmp(d->name, name) == 0) return d;
    return nullptr;
}

}  // namespace symbols
