// The waveform recorder.  The wires are named when the first event is
// recorded (the printed names follow the settings in force then).  A wire
// shows the network's value of an input, node or flip-flop, and an output's
// function at the current inputs; while the don't-care check is on the
// network evaluates outputs too and a wire shows the last evaluation, "x"
// where it found a don't-care value.  Only settled states are written: the
// steps of one settling share the time of their event.
#include "sim/vcd.h"

#include <string>
#include <vector>

#include "base/files.h"
#include "base/outputs.h"
#include "base/diag.h"
#include "base/run.h"
#include "base/settings.h"
#include "sim/kernel.h"
#include "sim/wave.h"

namespace sim {

using cells::Cell;

FILE* vcd_file = nullptr;

namespace {

// A wire of the waveform with the value written last.
struct Wire {
    WaveWire wire;
    std::string last;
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

void collect_wires() {
    wires.clear();
    for (WaveWire& w : wave_wires()) wires.push_back({std::move(w), ""});
    clock_wire = &wires.front();
}

void write_header() {
    collect_wires();
    put("$comment zarb simulation: a values statement takes 10 time units, a clockff 20 $end\n");
    put("$version zarb 2.04 $end\n");
    put("$timescale 1 ns $end\n");
    put(("$scope module " + wave_scope() + " $end\n").c_str());
    for (const Wire& w : wires) {
        const WaveWire& v = w.wire;
        put((wave_declaration(v.id, v.name, v.vector ? v.cells.size() : 0) + "\n").c_str());
    }
    put("$upscope $end\n$enddefinitions $end\n");
    header_written = true;
}

// The value of a wire as the format writes it: one character for a 1-bit
// wire, the bits of a vector last element first.
std::string value_text(const Wire& w) {
    if (&w == clock_wire) return clock_fall >= 0 ? "1" : "0";
    const WaveWire& v = w.wire;
    if (!v.vector) return std::string(1, value_of(v.cells.front()));
    std::string bits;
    for (auto it = v.cells.rbegin(); it != v.cells.rend(); ++it) bits += value_of(*it);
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
        std::string line = w.wire.vector ? "b" + v + " " + w.wire.id : v + w.wire.id;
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
    slot_end = WAVE_FIRST;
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
    slot_end = event_time + (why == VcdCause::Clock ? WAVE_CLOCK_SLOT : WAVE_VALUES_SLOT);
}

void vcd_settled() {
    if (!vcd_file || base::pass_no != 2 || !header_written) return;
    if (cause == VcdCause::Clock && clock_fall < 0) clock_fall = event_time + WAVE_CLOCK_HIGH;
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
