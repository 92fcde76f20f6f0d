// Building the design view from the symbol table and the variables' cells.
#include "design/design.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "base/run.h"
#include "cells/cell.h"
#include "logic/bf.h"
#include "sim/steps.h"
#include "symbols/attrib.h"
#include "symbols/print_name.h"
#include "symbols/symtab.h"

namespace design {

using cells::Cell;

// Turns the symbol table and the variables' cells into a self-contained view made of strings,
// vectors and indices. build_design walks the global symbols once, reading each variable's names,
// attributes and function, and then does the work that needs the complete list: marking shared
// attributes and resolving waveform wires to variable indices. Reading a function can compute and
// sort cube lists inside its cell, so the cells are not left untouched. Points and cubes pack 32
// variables to a word.
bool Cube::contains(const std::vector<std::uint32_t>& point) const {
    // Differences count only where care is set. With value 01 and care 01, point 11 differs in bit
    // 1 alone and is contained, while point 10 differs in bit 0 and is not. A cube without care
    // bits contains every point.
    for (std::size_t w = 0; w < care.size(); ++w)
        if ((value[w] ^ point[w]) & care[w]) return false;
    return true;
}

// A cover is a sum of cubes, so one match is enough and an empty cover contains nothing.
bool cover_contains(const Cover& cover, const std::vector<std::uint32_t>& point) {
    for (const Cube& c : cover)
        if (c.contains(point)) return true;
    return false;
}

// The pointer leads into the attributes vector and is valid only until that vector changes.
const Attribute* Variable::attribute(const std::string& attr_name) const {
    for (const Attribute& a : attributes)
        if (a.name == attr_name) return &a;
    return nullptr;
}

namespace {

std::string printed_name(const Cell* c) {
    char name[symbols::PRINT_NAME_MAX + 1];
    symbols::var_print_name(c, name);
    return name;
}

std::string source_stem() {
    const char* name = std::strrchr(base::source_name, '/');
    name = name ? name + 1 : base::source_name;
    std::string stem = name;
    std::size_t dot = stem.rfind('.');
    // Only the last extension goes: "dir/count.v2.src" gives "count.v2". A leading dot is kept, so
    // ".src" does not become empty.
    if (dot != std::string::npos && dot > 0) stem.erase(dot);
    return stem;
}

Cover read_cover(const logic::BF* h, int words) {
    Cover cover;
    // The two widths may differ. Words that the cube list lacks stay 0, which leaves their
    // variables as don't-cares.
    const int w_read = logic::nwords < words ? logic::nwords : words;
    for (const logic::Block* b = h->list; b; b = b->next)
        for (logic::Word i = 0; i < b->count; ++i) {
            // The cubes of a block lie one after another, nwords words each: with nwords 2, cube 3
            // takes words 6 and 7.
            const int off = static_cast<int>(i) * logic::nwords;
            Cube cube{std::vector<std::uint32_t>(words, 0), std::vector<std::uint32_t>(words, 0)};
            for (int w = 0; w < w_read; ++w) {
                cube.value[w] = b->value[off + w];
                cube.care[w] = b->care[off + w];
            }
            cover.push_back(std::move(cube));
        }
    return cover;
}

// A variable belongs to the support when some cube of either half cares about it. Variable 37, for
// instance, is bit 5 of word 1. The numbers come out in ascending order.
std::vector<int> support_of(const Function& f, int words, int num_vars) {
    std::vector<std::uint32_t> care(words, 0);
    for (const Cover* c : {&f.cover, &f.off})
        for (const Cube& cube : *c)
            for (int w = 0; w < words; ++w) care[w] |= cube.care[w];
    std::vector<int> vars;
    for (int k = 0; k < num_vars; ++k)
        if ((care[k / 32] >> (k % 32)) & 1u) vars.push_back(k);
    return vars;
}

// The function as print shows it: both halves when it has don't-care
// points, else the side it prints (the OFF side in negative polarity).
Function read_function(Cell* fc, int words, int num_vars) {
    Function f;
    const logic::BF* shown;
    // This call also builds the restricted pair that the branch reads, and it drops the don't-care
    // mark when the two halves turn out to cover everything.
    if (cells::logic_has_dc(fc)) {
        cells::logic_need_pair_off(fc);
        logic::bf_sort(fc->pair_on);
        logic::bf_sort(fc->pair_off);
        f.has_dc = true;
        f.cover = read_cover(fc->pair_on, words);
        f.off = read_cover(fc->pair_off, words);
        shown = fc->pair_on;
    } else {
        // output_function chooses its side by the same test, so the flag and the cover agree.
        f.negative = cells::output_off_side(fc);
        shown = cells::output_function(fc);
        f.cover = read_cover(shown, words);
    }
    f.minimized = (fc->vflags & (cells::VF_MIN_ON | cells::VF_MIN_OFF)) != 0;
    f.level = static_cast<int>(shown->flags & logic::BF_LEVEL);
    f.support = support_of(f, words, num_vars);
    return f;
}

AttrType attr_type(int type) {
    switch (type) {
    case symbols::AT_NUMBER: return AttrType::Number;
    case symbols::AT_VAR: return AttrType::Variable;
    case symbols::AT_TEXT: return AttrType::Text;
    default: return AttrType::Enumerated;
    }
}

// Makes exactly one entry per list node, in list order; mark_shared depends on this. A missing
// reference or an enumerated value out of range leaves the text empty.
std::vector<Attribute> read_attributes(const symbols::AttrValue* list) {
    std::vector<Attribute> attrs;
    for (const symbols::AttrValue* a = list; a; a = a->next) {
        Attribute at;
        at.name = a->def->name;
        at.type = attr_type(a->def->type);
        if (at.type == AttrType::Number || at.type == AttrType::Enumerated) at.value = a->value;
        if (at.type == AttrType::Enumerated && a->value >= 0 && a->value < a->def->count)
            at.text = a->def->values[a->value];
        if (at.type == AttrType::Text && a->ref) at.text = static_cast<const char*>(a->ref);
        if (at.type == AttrType::Variable && a->ref) at.text = printed_name(static_cast<const Cell*>(a->ref));
        attrs.push_back(std::move(at));
    }
    return attrs;
}

// The value lists of one declaration are one list, or a chain of lists
// linked through next_elem (a %v attribute bound to a group).  Variables
// whose lists belong to one declaration and hold an equal value of an
// attribute share it.
void mark_shared(std::vector<Variable>& vars, const std::vector<const symbols::AttrValue*>& heads) {
    // Lists are merged into sets through parent links, a root being its own parent. The chains run
    // forward only, so a head from the middle of a chain is joined when an earlier head reaches
    // it, whichever is met first.
    std::map<const symbols::AttrValue*, const symbols::AttrValue*> parent;
    auto root = [&](const symbols::AttrValue* h) {
        while (parent.count(h) && parent[h] != h) h = parent[h];
        return h;
    };
    for (const symbols::AttrValue* h : heads) {
        // A variable without attributes has a null head and takes no part.
        if (!h) continue;
        if (!parent.count(h)) parent[h] = h;
        for (const symbols::AttrValue* n = h->next_elem; n; n = n->next_elem) {
            if (!parent.count(n)) parent[n] = n;
            const symbols::AttrValue* a = root(h);
            const symbols::AttrValue* b = root(n);
            if (a != b) parent[b] = a;
        }
    }
    std::map<const symbols::AttrValue*, std::vector<std::size_t>> by_declaration;
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (heads[i]) by_declaration[root(heads[i])].push_back(i);
    for (auto& [decl, members] : by_declaration) {
        (void)decl;
        for (std::size_t i : members)
            for (std::size_t j : members) {
                // Compared with itself, a variable would share everything. Each pair is visited in
                // both orders, and each visit marks only the attributes of i.
                if (i == j) continue;
                const symbols::AttrValue* a = heads[i];
                const symbols::AttrValue* b = heads[j];
                // k counts along with the list, so attributes[k] is the entry made from node a.
                std::size_t k = 0;
                for (; a; a = a->next, ++k) {
                    for (const symbols::AttrValue* o = b; o; o = o->next)
                        if (o->def == a->def && o->value == a->value &&
                            (o->ref == a->ref || (a->def->type == symbols::AT_TEXT && a->ref && o->ref &&
                                                  std::strcmp(static_cast<const char*>(a->ref),
                                                              static_cast<const char*>(o->ref)) == 0)))
                            vars[i].attributes[k].shared = true;
                }
            }
    }
}

// The caller lets only four kinds through, so the default stands for K_FF.
Kind kind_of(int k) {
    switch (k) {
    case symbols::K_INPUT: return Kind::Input;
    case symbols::K_OUTPUT: return Kind::Output;
    case symbols::K_NODE: return Kind::Node;
    default: return Kind::FlipFlop;
    }
}

// An element "a[3]" of an array a declared with an index range: the base
// name and the index; otherwise the declared name and -1.
void base_and_index(const symbols::Symbol* e, Variable& v) {
    v.base = e->name;
    v.index = -1;
    std::size_t len = std::strlen(e->name);
    const char* open = std::strrchr(e->name, '[');
    // For "q[3]" the bracket is at 1 and the number must end at the closing bracket at 3, giving
    // base "q" and index 3. A name that starts with the bracket has no base and is left whole.
    if (!open || len < 3 || e->name[len - 1] != ']' || open == e->name) return;
    char* end = nullptr;
    long i = std::strtol(open + 1, &end, 10);
    if (end != e->name + len - 1 || i < 0) return;
    std::string base(e->name, static_cast<std::size_t>(open - e->name));
    const symbols::Symbol* array = symbols::find_symbol(symbols::globals, base.c_str());
    if (!array || !(array->kind & symbols::K_ARRAY) || !array->value) return;
    // The name alone is not proof: the array's element at that index must be this very cell, or
    // the symbol keeps its full name and -1.
    if (cells::group_element(array->value, static_cast<int>(i)) != e->value) return;
    v.base = base;
    v.index = static_cast<int>(i);
}

}  // namespace

Design build_design() {
    Design d;
    d.source_name = source_stem();
    d.num_vars = symbols::num_vars;
    // Rounds up: 32 variables need one word, 33 need two. With none, one word is still kept.
    d.words = (d.num_vars + 31) / 32;
    if (d.words < 1) d.words = 1;
    // Maps a variable number to its index in variables; -1 means that no variable has the number.
    d.by_number.assign(static_cast<std::size_t>(d.num_vars), -1);
    std::vector<const symbols::AttrValue*> heads;
    std::map<const Cell*, int> variable_of;
    for (const symbols::Symbol* e = symbols::globals.head; e; e = e->next) {
        const int k = e->kind;
        if (k != symbols::K_INPUT && k != symbols::K_OUTPUT && k != symbols::K_NODE && k != symbols::K_FF)
            continue;
        Cell* c = e->value;
        if (!c || !e->name[0]) continue;
        Variable v;
        v.kind = kind_of(k);
        v.name = printed_name(c);
        base_and_index(e, v);
        v.attributes = read_attributes(c->attrs);
        // Pushed even when null, and nothing below skips the variable, so heads[i] belongs to
        // variables[i].
        heads.push_back(c->attrs);
        // An output has no variable number; for the others, count holds it.
        if (v.kind != Kind::Output) {
            v.number = c->count;
            if (v.number >= 0 && v.number < d.num_vars)
                d.by_number[static_cast<std::size_t>(v.number)] = static_cast<int>(d.variables.size());
        }
        if (v.kind != Kind::Input) {
            // An output's cell holds its function itself; a node or flip-flop keeps it in part.
            Cell* fc = v.kind == Kind::Output ? c : c->part;
            v.function_name = printed_name(fc);
            v.assigned = (fc->dflags & cells::DF_ASSIGNED) != 0;
            v.assigned_after_simulation = (fc->dflags & cells::DF_ASSIGNED_LATE) != 0;
            v.function = read_function(fc, d.words, d.num_vars);
        }
        // The current size is the index the variable gets from the push that follows, so the order
        // of these two lines matters.
        variable_of[c] = static_cast<int>(d.variables.size());
        d.variables.push_back(std::move(v));
    }
    // Sharing compares variables with each other, so it has to wait until all of them are read.
    mark_shared(d.variables, heads);
    d.wave_scope = sim::wave_scope();
    for (const sim::WaveWire& w : sim::recorded_wave()) {
        WaveWire wire{w.name, w.id, {}, w.vector};
        for (const Cell* c : w.cells) {
            const auto at = variable_of.find(c);
            if (at != variable_of.end()) wire.elements.push_back(at->second);
        }
        // A wire whose cell is no variable of the view cannot be shown.
        if (wire.elements.size() == w.cells.size()) d.wave.push_back(std::move(wire));
    }
    return d;
}

}  // namespace design
