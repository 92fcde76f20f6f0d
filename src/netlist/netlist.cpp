// The requested netlist files: their names, the checks of those names, and
// writing them at the end of the run.
#include "netlist/netlist.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "base/diag.h"
#include "base/files.h"
#include "base/outputs.h"
#include "base/run.h"
#include "netlist/logic.h"
#include "netlist/writers.h"
#include "sim/steps.h"
#include "sim/vcd.h"

namespace netlist {

namespace {

// Keeps one requested file name per format from the command line until the end of the run.
// request() stores the names, check_requests() compares them once they are all known, and
// write_requested() builds one Netlist that all the writers share. The name table, the option
// names and the writer table are all indexed by the value of Format, so their order must agree
// with that enum.
constexpr int FORMATS = 3;
// An empty string means that the format was not asked for; request() turns empty names away, so
// the two cases cannot be confused.
std::string requested[FORMATS];
const char* const option_names[FORMATS] = {"--blif", "--verilog", "--testbench"};

std::string source_file_name() {
    const char* name = base::source_name;
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

// Some other output of the run is this file.
const char* written_by(const std::string& name) {
    base::OutputRole role;
    if (!base::is_output_file(name.c_str(), role)) return nullptr;
    switch (role) {
        case base::OutputRole::List: return "the -L file";
        case base::OutputRole::Trace: return "the -T file";
        case base::OutputRole::Waveform: return "the --vcd file";
        case base::OutputRole::Equations: return "an output file of the command line";
        default: return "named for another output";
    }
}

void refuse_name(int format, const std::string& name, const char* why) {
    std::string text = std::string(option_names[format]) + " " + name + ": the file is " + why +
                       "; name another file";
    base::print_fatal(text.c_str());
    base::exit_run(2);
}

// Writes through a temporary file beside the target, renamed into place
// only when every write went well.
bool write_file(const std::string& name, void (*write)(std::ostream&, const Netlist&), const Netlist& n) {
    // The whole text is built in memory first, so the file layer receives it complete, in one
    // call.
    std::ostringstream text;
    write(text, n);
    return base::write_whole_file(name.c_str(), text.str());
}

// Gives the test bench writer the two-argument signature that the table in write_requested()
// needs, and fetches the recorded steps itself.
void write_bench(std::ostream& out, const Netlist& n) { write_testbench(out, n, sim::recorded_steps()); }

void error(const std::string& text) { base::print_fatal(text.c_str()); }

}  // namespace

void request(Format format, const char* name) {
    const int f = static_cast<int>(format);
    if (!*name) {
        base::print_fatal((std::string(option_names[f]) + " needs the name of the file to write").c_str());
        base::exit_run(2);
    }
    if (base::is_input_file(name)) refuse_name(f, name, "one that this run reads");
    requested[f] = name;
    // The test bench replays recorded steps, so recording is switched on as soon as the bench is
    // requested.
    if (format == Format::Testbench) sim::steps_on = true;
}

void check_requests() {
    for (int f = 0; f < FORMATS; ++f) {
        if (requested[f].empty()) continue;
        // Looks only at earlier formats, so each pair is compared once and the later option is
        // reported: with --blif x and --testbench x, f = 2 meets g = 0.
        for (int g = 0; g < f; ++g)
            if (requested[g] == requested[f])
                refuse_name(f, requested[f], (std::string("also named by ") + option_names[g]).c_str());
        // Asked before the name is reserved, so that the message can tell which other output has
        // it.
        if (const char* other = written_by(requested[f])) refuse_name(f, requested[f], other);
        if (!base::reserve_output(requested[f].c_str())) refuse_name(f, requested[f], "named for another output");
    }
}

void write_requested() {
    bool any = false;
    for (const std::string& r : requested) any = any || !r.empty();
    if (!any || base::max_severity > 1) return;
    const design::Design d = design::build_design();
    // The Netlist holds a reference to d, so d must outlive it; the node order and has_ff are
    // filled in below.
    Netlist n{d, make_names(d), {}, false, source_file_name()};
    for (const design::Variable& v : d.variables) n.has_ff = n.has_ff || v.kind == design::Kind::FlipFlop;
    std::vector<std::string> loop;
    if (!node_order(d, n.node_order, loop)) {
        std::string names;
        for (const std::string& s : loop) names += (names.empty() ? "'" : ", '") + s + "'";
        error("no netlist written: the nodes " + names +
              " read each other in a loop, which a netlist of combinational logic cannot hold; "
              "break the loop with a flip-flop");
        return;
    }
    // A refused test bench returns before the write loop, so the other requested files are not
    // written either.
    const std::string& bench = requested[static_cast<int>(Format::Testbench)];
    if (!bench.empty()) {
        std::string why = sim::steps_refusal();
        for (const design::Variable& v : d.variables)
            if (why.empty() && v.assigned_after_simulation)
                why = "'" + v.name +
                      "' is assigned after the simulation began, so the netlist is not what was simulated; "
                      "assign every function before the first values, clockff or eval";
        if (!why.empty()) {
            error("no test bench written: " + why);
            return;
        }
    }
    void (*const writers[FORMATS])(std::ostream&, const Netlist&) = {write_blif, write_verilog, write_bench};
    for (int f = 0; f < FORMATS; ++f) {
        if (requested[f].empty()) continue;
        // A failed write is reported and the loop goes on to the remaining formats.
        if (!write_file(requested[f], writers[f], n))
            error(std::string(option_names[f]) + " " + requested[f] +
                  ": the file could not be written; check the folder and the free space");
    }
}

}  // namespace netlist
