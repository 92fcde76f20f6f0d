// The wires of the waveform and the name of its scope.
#include "sim/wave.h"

#include <array>
#include <cstring>

#include "base/run.h"
#include "symbols/print_name.h"
#include "symbols/symtab.h"

namespace sim {

using cells::Cell;

namespace {

constexpr int ID_MAX = 5;

// Identifier codes are the printable characters '!'..'~', as digits of a
// number in base 94.
std::string make_id(int index) {
    std::string id;
    do {
        id += static_cast<char>('!' + index % 94);
        index /= 94;
    } while (index && static_cast<int>(id.size()) < ID_MAX);
    return id;
}

// A name without blanks, which the format cannot carry.
std::string clean_name(const char* name) {
    std::string clean;
    for (std::size_t i = 0; name[i] && i < symbols::PRINT_NAME_MAX; ++i) {
        auto ch = static_cast<unsigned char>(name[i]);
        clean += ch <= ' ' || ch > '~' ? '_' : name[i];
    }
    return clean.empty() ? "_" : clean;
}

// The universal groups of the variables that are wires, in the order of
// the wires.
std::array<const Cell*, 4> variable_groups() {
    return {symbols::univ_inpgroup, symbols::univ_ndgroup, symbols::univ_ffgroup, symbols::univ_outgroup};
}

bool is_wire_cell(const Cell* c) {
    for (const Cell* g : variable_groups())
        for (const cells::ListNode* n = g->elems; n && n->cell; n = n->next)
            if (n->cell == c) return true;
    return false;
}

}  // namespace

std::vector<WaveWire> wave_wires() {
    std::vector<WaveWire> wires;
    char name[symbols::PRINT_NAME_MAX + 1];
    for (const Cell* g : variable_groups())
        for (cells::ListNode* n = g->elems; n && n->cell; n = n->next) {
            symbols::var_print_name(n->cell, name);
            wires.push_back({clean_name(name), {n->cell}, false, ""});
        }
    // Every array and group of design variables, in the order of declaration.
    for (const symbols::Symbol* s = symbols::globals.head; s; s = s->next) {
        const Cell* g = s->value;
        if (!(s->kind & symbols::K_ARRAY) || !g || !cells::is_group(g) || g->count < 1) continue;
        if (g == symbols::univ_igroup || g == symbols::univ_inpgroup || g == symbols::univ_ffgroup ||
            g == symbols::univ_ndgroup || g == symbols::univ_outgroup)
            continue;
        WaveWire w{clean_name(s->name), {}, true, ""};
        for (cells::ListNode* n = g->elems; n && n->cell; n = n->next) w.cells.push_back(n->cell);
        bool all = !w.cells.empty();
        for (const Cell* c : w.cells) all = all && is_wire_cell(c);
        if (all) wires.push_back(std::move(w));
    }
    // The clock, named clk unless a design variable has that name.
    std::string clk = "clk";
    for (const WaveWire& w : wires)
        if (w.name == clk) clk = "zarb_clk";
    wires.insert(wires.begin(), WaveWire{clk, {}, false, ""});
    for (std::size_t i = 0; i < wires.size(); ++i) wires[i].id = make_id(static_cast<int>(i));
    return wires;
}

std::string wave_scope() {
    const char* base_name = std::strrchr(base::source_name, '/');
    base_name = base_name ? base_name + 1 : base::source_name;
    std::string scope;
    for (std::size_t n = 0; base_name[n] && base_name[n] != '.' && n < base::NAME_MAX_LEN; ++n) {
        const char ch = base_name[n];
        const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        scope += word ? ch : '_';
    }
    return scope.empty() ? "design" : scope;
}

std::string wave_declaration(const std::string& id, const std::string& name, std::size_t elements) {
    if (elements == 0) return "$var wire 1 " + id + " " + name + " $end";
    return "$var wire " + std::to_string(elements) + " " + id + " " + name + " [" + std::to_string(elements - 1) +
           ":0] $end";
}

}  // namespace sim
