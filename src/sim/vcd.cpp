// The waveform recorder.  The wires are named when the first step is
// recorded (the printed names follow the settings in force then).  A wire
// shows the network's value of an input, node or flip-flop, and an output's
// function at the current inputs; while the don't-care check is on the
// network evaluates outputs too and a wire shows the last evaluation, "x"
// where it found a don't-care value.
#include "sim/vcd.h"

#include <cstring>

#include "base/files.h"
#include "base/outputs.h"
#include "base/diag.h"
#include "base/mem.h"
#include "base/run.h"
#include "base/settings.h"
#include "sim/kernel.h"
#include "symbols/print_name.h"
#include "symbols/symtab.h"

namespace sim {

using cells::Cell;

FILE* vcd_file = nullptr;

namespace {

constexpr int ID_MAX = 5;

struct Wire {
    Cell* cell;
    char id[ID_MAX + 1];
    char last;   // the value written last
};

Wire* wires = nullptr;
int wire_count = 0;
std::size_t wires_size = 0;
bool header_written = false;
long last_time = -1;

void put(const char* text) { base::out_text(vcd_file, text); }

// Identifier codes are the printable characters '!'..'~', as digits of a
// number in base 94.
void make_id(int index, char* id) {
    int n = 0;
    do {
        id[n++] = static_cast<char>('!' + index % 94);
        index /= 94;
    } while (index && n < ID_MAX);
    id[n] = '\0';
}

// A variable's value is the network's.  So is an output's while the
// don't-care check has the network evaluate outputs; otherwise an output is
// its function at the current inputs.
char value_of(Cell* c) {
    if (c->type == cells::VT_SIGNAL || settings::sim_check_dc) {
        if (settings::sim_check_dc && (c->net_marks & NM_DC)) return 'x';
        return (c->net_marks & NM_VALUE) ? '1' : '0';
    }
    BitVec v;
    sim_value(c, v);
    return v.bit(0) ? '1' : '0';
}

// A name without blanks, which the format cannot carry.
void put_name(const char* name) {
    char clean[symbols::PRINT_NAME_MAX + 1];
    std::size_t i = 0;
    for (; name[i] && i < symbols::PRINT_NAME_MAX; ++i) {
        auto ch = static_cast<unsigned char>(name[i]);
        clean[i] = ch <= ' ' || ch > '~' ? '_' : name[i];
    }
    clean[i] = '\0';
    put(i ? clean : "_");
}

// The scope is named after the source file, without directory and extension.
void put_scope_name() {
    const char* base_name = std::strrchr(base::source_name, '/');
    base_name = base_name ? base_name + 1 : base::source_name;
    char scope[base::NAME_MAX_LEN + 1];
    std::size_t n = 0;
    for (; base_name[n] && base_name[n] != '.'; ++n) {
        char ch = base_name[n];
        bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        scope[n] = word ? ch : '_';
    }
    scope[n] = '\0';
    put(n ? scope : "design");
}

void collect_wires() {
    const Cell* groups[] = {symbols::univ_inpgroup, symbols::univ_ndgroup, symbols::univ_ffgroup,
                            symbols::univ_outgroup};
    wire_count = 0;
    for (const Cell* g : groups) wire_count += g->count;
    wires_size = static_cast<std::size_t>(wire_count) * sizeof(Wire) + 1;
    wires = static_cast<Wire*>(base::mem_alloc(wires_size));
    int i = 0;
    for (const Cell* g : groups)
        for (cells::ListNode* n = g->elems; n && n->cell && i < wire_count; n = n->next, ++i) {
            wires[i].cell = n->cell;
            make_id(i, wires[i].id);
            wires[i].last = '?';
        }
    wire_count = i;
}

void write_header() {
    collect_wires();
    put("$comment zarb simulation: one time unit per simulation step $end\n");
    put("$version zarb 2.04 $end\n");
    put("$timescale 1 ns $end\n");
    put("$scope module ");
    put_scope_name();
    put(" $end\n");
    char name[symbols::PRINT_NAME_MAX + 1];
    for (int i = 0; i < wire_count; ++i) {
        symbols::var_print_name(wires[i].cell, name);
        put("$var wire 1 ");
        put(wires[i].id);
        put(" ");
        put_name(name);
        put(" $end\n");
    }
    put("$upscope $end\n$enddefinitions $end\n");
    header_written = true;
}

void put_change(Wire& w, char value) {
    char line[ID_MAX + 3] = {value};
    std::strcpy(line + 1, w.id);
    std::strcat(line, "\n");
    put(line);
    w.last = value;
}

void put_time(long t) {
    char line[32];
    std::snprintf(line, sizeof line, "#%ld\n", t);
    put(line);
    last_time = t;
}

}  // namespace

bool vcd_open(const char* name) {
    if (vcd_file) base::close_output(vcd_file);
    vcd_file = nullptr;
    // A file that the run reads is never emptied by opening it for output,
    // nor is a file already named for another output.
    vcd_file = *name ? base::open_output(name, base::OutputRole::Waveform) : nullptr;
    return vcd_file != nullptr;
}

void vcd_record() {
    if (!vcd_file || base::pass_no != 2) return;
    if (!header_written) {
        write_header();
        put_time(sim_steps);
        put("$dumpvars\n");
        for (int i = 0; i < wire_count; ++i) put_change(wires[i], value_of(wires[i].cell));
        put("$end\n");
        return;
    }
    for (int i = 0; i < wire_count; ++i) {
        char v = value_of(wires[i].cell);
        if (v == wires[i].last) continue;
        if (sim_steps > last_time) put_time(sim_steps);
        put_change(wires[i], v);
    }
}

void vcd_close() {
    if (!vcd_file) return;
    vcd_record();
    FILE* f = vcd_file;
    vcd_file = nullptr;
    if (wires) base::mem_free(wires, wires_size);
    wires = nullptr;
    base::close_output(f);
}

}  // namespace sim
