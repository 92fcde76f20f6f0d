// The waveform recorder.  The wires are named when the first event is
// recorded (the printed names follow the settings in force then).  A wire
// shows the network's value of an input, node or flip-flop, and an output's
// function at the current inputs; while the don't-care check is on the
// network evaluates outputs too and a wire shows the last evaluation, "x"
// where it found a don't-care value.  Only settled states are written: the
// steps of one settling share the time of their event.
#include "sim/vcd.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/outputs.h"
#include "base/diag.h"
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
constexpr long VALUES_SLOT = 10;   // time units of a values statement
constexpr long CLOCK_SLOT = 20;    // of a clockff: the clock period
constexpr long CLOCK_HIGH = 10;    // clk is 1 for the first half

// A 1-bit wire (one cell) or a vector (the elements of an array or group,
// written last element first), or the clock (no cells).
struct Wire {
    std::vector<Cell*> cells;
    std::string name;
    std::string range;   // "[n-1:0]" for a vector
    char id[ID_MAX + 1];
    std::string last;    // the value written last
};

std::vector<Wire> wires;
Wire* clock_wire = nullptr;
bool header_written = false;
long last_time = -1;
long event_time = 0;    // where the current event's slot starts
long slot_end = 0;      // where it ends
VcdCause cause = VcdCause::Values;
long clock_fall = -1;   // when clk goes back to 0; -1 while it is 0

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

// A name without blanks, which the format cannot carry.
std::string clean_name(const char* name) {
    std::string clean;
    for (std::size_t i = 0; name[i] && i < symbols::PRINT_NAME_MAX; ++i) {
        auto ch = static_cast<unsigned char>(name[i]);
        clean += ch <= ' ' || ch > '~' ? '_' : name[i];
    }
    return clean.empty() ? "_" : clean;
}

bool is_wire_cell(const Cell* c) {
    const Cell* groups[] = {symbols::univ_inpgroup, symbols::univ_ndgroup, symbols::univ_ffgroup,
                            symbols::univ_outgroup};
    for (const Cell* g : groups)
        for (const cells::ListNode* n = g->elems; n && n->cell; n = n->next)
            if (n->cell == c) return true;
    return false;
}

void collect_wires() {
    const Cell* groups[] = {symbols::univ_inpgroup, symbols::univ_ndgroup, symbols::univ_ffgroup,
                            symbols::univ_outgroup};
    wires.clear();
    char name[symbols::PRINT_NAME_MAX + 1];
    for (const Cell* g : groups)
        for (cells::ListNode* n = g->elems; n && n->cell; n = n->next) {
            symbols::var_print_name(n->cell, name);
            wires.push_back({{n->cell}, clean_name(name), "", {}, ""});
        }
    // Every array and group of design variables, in the order of declaration.
    for (const symbols::Symbol* s = symbols::globals.head; s; s = s->next) {
        const Cell* g = s->value;
        if (!(s->kind & symbols::K_ARRAY) || !g || !cells::is_group(g) || g->count < 1) continue;
        if (g == symbols::univ_igroup || g == symbols::univ_inpgroup || g == symbols::univ_ffgroup ||
            g == symbols::univ_ndgroup || g == symbols::univ_outgroup)
            continue;
        Wire w{{}, clean_name(s->name), "", {}, ""};
        for (cells::ListNode* n = g->elems; n && n->cell; n = n->next) w.cells.push_back(n->cell);
        bool all = !w.cells.empty();
        for (const Cell* c : w.cells) all = all && is_wire_cell(c);
        if (!all) continue;
        w.range = "[" + std::to_string(w.cells.size() - 1) + ":0]";
        wires.push_back(std::move(w));
    }
    // The clock, named clk unless a design variable has that name.
    std::string clk = "clk";
    for (const Wire& w : wires)
        if (w.name == clk) clk = "zarb_clk";
    wires.insert(wires.begin(), Wire{{}, clk, "", {}, ""});
    clock_wire = &wires.front();
    for (std::size_t i = 0; i < wires.size(); ++i) make_id(static_cast<int>(i), wires[i].id);
}

void write_header() {
    collect_wires();
    put("$comment zarb simulation: a values statement takes 10 time units, a clockff 20 $end\n");
    put("$version zarb 2.04 $end\n");
    put("$timescale 1 ns $end\n");
    put("$scope module ");
    put_scope_name();
    put(" $end\n");
    for (const Wire& w : wires) {
        std::string line = "$var wire " + std::to_string(w.cells.empty() ? 1 : w.cells.size()) + " " +
                           w.id + " " + w.name + (w.range.empty() ? "" : " " + w.range) + " $end\n";
        put(line.c_str());
    }
    put("$upscope $end\n$enddefinitions $end\n");
    header_written = true;
}

// The value of a wire as the format writes it: one character for a 1-bit
// wire, the bits of a vector last element first.
std::string value_text(const Wire& w) {
    if (&w == clock_wire) return clock_fall >= 0 ? "1" : "0";
    if (w.range.empty()) return std::string(1, value_of(w.cells.front()));
    std::string bits;
    for (auto it = w.cells.rbegin(); it != w.cells.rend(); ++it) bits += value_of(*it);
    return bits;
}

void put_time(long t) {
    char line[32];
    std::snprintf(line, sizeof line, "#%ld\n", t);
    put(line);
    last_time = t;
}

// Writes every wire whose value changed, at time t.
void put_changes(long t) {
    for (Wire& w : wires) {
        std::string v = value_text(w);
        if (v == w.last) continue;
        if (t > last_time) put_time(t);
        std::string line = w.range.empty() ? v + w.id : "b" + v + " " + w.id;
        line += "\n";
        put(line.c_str());
        w.last = v;
    }
}

void start_dump() {
    write_header();
    put_time(0);
    put("$dumpvars\n");
    put_changes(0);
    put("$end\n");
    slot_end = VALUES_SLOT;
}

// clk goes back to 0 when the half period of the last clockff is over.
void end_clock_pulse() {
    if (clock_fall < 0) return;
    long t = clock_fall;
    clock_fall = -1;
    put_changes(t);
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

void vcd_event(VcdCause why) {
    if (!vcd_file || base::pass_no != 2) return;
    if (!header_written) start_dump();
    end_clock_pulse();
    cause = why;
    event_time = slot_end;
    slot_end = event_time + (why == VcdCause::Clock ? CLOCK_SLOT : VALUES_SLOT);
}

void vcd_settled() {
    if (!vcd_file || base::pass_no != 2 || !header_written) return;
    if (cause == VcdCause::Clock && clock_fall < 0) clock_fall = event_time + CLOCK_HIGH;
    put_changes(event_time);
}

void vcd_close() {
    if (!vcd_file) return;
    if (base::pass_no == 2 && !header_written) start_dump();
    if (header_written) {
        end_clock_pulse();
        if (slot_end > last_time) put_time(slot_end);
    }
    FILE* f = vcd_file;
    vcd_file = nullptr;
    wires.clear();
    clock_wire = nullptr;
    base::close_output(f);
}

}  // namespace sim
