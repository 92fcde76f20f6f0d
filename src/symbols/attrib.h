// Attribute definitions and the attribute values of declared variables.
#pragma once
#include <cstdint>

namespace symbols {

// Attribute types.
constexpr int AT_ENUM   = 1;
constexpr int AT_NUMBER = 2;   // %n
constexpr int AT_VAR    = 3;   // %v
constexpr int AT_TEXT   = 4;   // %s

constexpr int ATTR_MAX_VALUES = 256;

struct AttrDef {
    AttrDef* next;
    char* name;        // as written (a copy)
    char** values;     // allowed values of an enumerated attribute
    int type;
    int count;         // number of allowed values
};

// One attribute value given in a declaration.
struct AttrValue {
    AttrValue* next;
    AttrDef* def;
    std::int32_t value;     // enumerated: index of the value; number: the number
    void* ref;              // variable: its cell; text: the text (a copy)
    AttrValue* next_elem;   // %v bound to a group: the list for the next variable
};

// Definition lists for inputs, outputs, nodes and flip-flops.
extern AttrDef* input_attribs;
extern AttrDef* output_attribs;
extern AttrDef* node_attribs;
extern AttrDef* ff_attribs;

AttrValue* find_attrib(AttrValue* list, const char* name);
AttrDef* find_def(AttrDef* list, const char* name);

// A cleared attribute value record from the pool.
AttrValue* attr_record_new();
// Gives a record back to the pool.
void attr_record_free(AttrValue* a);
// Forgets the pool (start of a run).
void attr_pool_reset();

}  // namespace symbols
