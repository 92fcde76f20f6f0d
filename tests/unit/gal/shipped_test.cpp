// The shipped GAL examples, fitted by whole runs of zarb: MAME's jedutil
// accepts every written map and decodes it to zarb's own equations, and
// the tests' simulator of the map agrees with zarb's simulation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "temp_dir.h"
#include "gal_model.h"
#include "jedutil_view.h"

namespace {

using galtest::Dev;
using galtest::Gal;
using Levels = std::map<int, bool>;

using galtest::eval_sop;
using galtest::parse_sop;
using galtest::Sop;

// Statements "lhs = rhs ;" of zarb's equation output, up to the report.
std::map<std::string, Sop> zarb_equations(const std::string& out) {
    std::map<std::string, Sop> eq;
    // Without a report find gives npos and the whole text is kept.
    const std::string text = out.substr(0, out.find("\ndevice "));
    std::size_t p = 0;
    while (true) {
        const std::size_t semi = text.find(';', p);
        if (semi == std::string::npos) break;
        const std::string stmt = text.substr(p, semi - p);
        const std::size_t eqs = stmt.find(" = ");
        if (eqs != std::string::npos) {
            std::string lhs = stmt.substr(0, eqs);
            // A statement starts right after the previous semicolon, so its left side still
            // carries the line break. Line breaks in the right side need no care, as parse_sop
            // splits at them.
            lhs.erase(0, lhs.find_first_not_of(" \n"));
            eq[lhs] = parse_sop(stmt.substr(eqs + 3));
        }
        p = semi + 1;
    }
    return eq;
}

// One pin of the fitted device: the number ties it to the fuse map's model and to jedutil's names,
// the signal to zarb's equations and simulation.
struct Placed {
    int pin;
    std::string signal, kind;
};
// The report's pin lines that carry a signal.
std::vector<Placed> report_pins(const std::string& out) {
    std::vector<Placed> v;
    // The report must be there: substr throws when "\ndevice " is not found.
    std::istringstream in(out.substr(out.find("\ndevice ")));
    std::string l;
    while (std::getline(in, l)) {
        std::istringstream words(l);
        Placed p{0, "", ""};
        // Lines that do not start with a number and two words, such as headings, fail to parse
        // here and are passed over.
        if (!(words >> p.pin >> p.signal >> p.kind)) continue;
        if (p.kind == "input" || p.kind == "output" || p.kind == "registered") v.push_back(p);
    }
    return v;
}

// The device is named once for each reader: `device` goes to zarb's --device, `dev` selects the
// tests' model and `jedutil_name` goes to jedutil.
struct Example {
    const char* file;
    const char* device;
    Dev dev;
    const char* jedutil_name;
};
const Example EXAMPLES[] = {
    {"address_decoder.src", "GAL16V8", Dev::G16V8, "GAL16V8"},
    {"updown_counter.src", "GAL22V10", Dev::G22V10, "GAL22V10"},
    {"traffic_light.src", "GAL16V8", Dev::G16V8, "GAL16V8"},
};

// fit() must run first: it fills source, out, pins and jed for one example, and the other helpers
// and the tests read them. The next fit() replaces all four.
class Shipped : public TempDirTest {
protected:
    // Runs the zarb program with the arguments in the test's directory,
    // its output in stdout.txt and stderr.txt; the exit status.
    static int run_zarb(const std::string& args) {
        const std::string cmd = std::string(ZARB_BIN) + " " + args + " >stdout.txt 2>stderr.txt";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that cannot be opened reads as an empty string, so callers check for emptiness where
    // it matters.
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string source, out;
    std::vector<Placed> pins;
    galtest::Jed jed;

    // A failed ASSERT leaves only this function, not the test, so each caller must look at
    // HasFatalFailure() before it uses the members.
    void fit(const Example& e) {
        source = read(std::string(GAL_EXAMPLES) + "/" + e.file);
        ASSERT_FALSE(source.empty()) << e.file;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before zarb opens it.
        std::ofstream(e.file) << source;
        ASSERT_EQ(run_zarb(std::string(e.file) + " --device " + e.device + " --jedec out.jed"), 0)
            << read("stdout.txt") << read("stderr.txt");
        out = read("stdout.txt");
        pins = report_pins(out);
        ASSERT_FALSE(pins.empty()) << out;
        jed = galtest::read_jed(read("out.jed"));
        ASSERT_EQ(jed.error, "");
        EXPECT_TRUE(jed.fuse_sum_ok);
        EXPECT_TRUE(jed.transmission_ok);
    }
    std::vector<Placed> of_kind(const std::string& kind) const {
        std::vector<Placed> v;
        for (const Placed& p : pins)
            if (p.kind == kind) v.push_back(p);
        return v;
    }
    // Source with the example's end replaced by the given statements.
    std::string with_statements(const std::string& body) const {
        // The last "end;" is the one replaced, so an earlier one in the text stays.
        const std::size_t end = source.rfind("end;");
        return source.substr(0, end) + body + "end;\n";
    }
    // Runs the source and gives the values that printsim printed, in order.
    std::vector<std::pair<std::string, bool>> simulate(const std::string& src) {
        std::ofstream("sim.src") << src;
        EXPECT_EQ(run_zarb("sim.src"), 0) << read("stdout.txt");
        std::vector<std::pair<std::string, bool>> v;
        std::istringstream in(read("stdout.txt"));
        std::string l;
        while (std::getline(in, l)) {
            const std::size_t eq = l.find(") = ");
            // Takes lines of the form "s(Q0) = 1": ") = " is found at 4, the name is the 2
            // characters from index 2, and the value stands at index 8. The size check keeps that
            // last index inside the line.
            if (l.rfind("s(", 0) != 0 || eq == std::string::npos || eq + 4 >= l.size()) continue;
            v.push_back({l.substr(2, eq - 2), l[eq + 4] == '1'});
        }
        return v;
    }
};

// For each output and register, both equations are evaluated at every combination of inputs and
// register values, so they may differ in form but not in function.
TEST_F(Shipped, JedutilDecodesZarbsEquations) {
    if (!galtest::jedutil_installed())
        GTEST_SKIP() << "jedutil (Debian package mame-tools) is not installed: the written fuse "
                        "maps are not checked against MAME's decoder";
    for (const Example& e : EXAMPLES) {
        SCOPED_TRACE(e.file);
        fit(e);
        if (HasFatalFailure()) return;
        std::string view;
        ASSERT_EQ(galtest::jedutil_view("out.jed", e.jedutil_name, view), 0) << view;
        const auto decoded = galtest::jedutil_equations(view);
        const Gal g(e.dev, jed.fuses);
        const auto eqs = zarb_equations(out);
        // The independent variables: input pins and register outputs. Combinational outputs are
        // left out, so an equation that read one would make eval_sop throw.
        std::vector<Placed> free = of_kind("input");
        for (const Placed& p : of_kind("registered")) free.push_back(p);
        // Bounds the loop below to 65536 points for each pin.
        ASSERT_LE(free.size(), 16u);
        for (const Placed& p : pins) {
            if (p.kind == "input") continue;
            SCOPED_TRACE(p.signal);
            ASSERT_TRUE(decoded.count(p.pin));
            const auto& [active_low, sum] = decoded.at(p.pin);
            // zarb names the function at a register's input with the suffix ":D", a combinational
            // output by the bare signal.
            const std::string name = p.kind == "registered" ? p.signal + ":D" : p.signal;
            ASSERT_TRUE(eqs.count(name)) << name;
            ASSERT_FALSE(sum.empty()) << "a constant: not in these examples";
            for (unsigned n = 0; n < (1u << free.size()); ++n) {
                std::map<std::string, bool> by_signal, by_pin_name;
                for (std::size_t k = 0; k < free.size(); ++k) {
                    // Bit k of n is the value of free[k]: n = 5 sets the first and the third
                    // variable and clears the others.
                    const bool v = (n >> k) & 1;
                    by_signal[free[k].signal] = v;
                    const std::string id = std::to_string(free[k].pin);
                    // jedutil prints a 22V10 register's raw feedback, /Q.
                    const bool raw = free[k].kind == "registered" && e.dev == Dev::G22V10 &&
                                             g.olmc(free[k].pin).active_high ? !v : v;
                    // The value is entered under all three prefixes, so it is found whichever one
                    // jedutil's equation uses for the pin.
                    by_pin_name["i" + id] = by_pin_name["rf" + id] = by_pin_name["o" + id] = raw;
                }
                // For an active-low statement the sum describes the inverted pin, so the
                // comparison with active_low turns the value back.
                const bool jed_value = eval_sop(sum, by_pin_name) != active_low;
                EXPECT_EQ(jed_value, eval_sop(eqs.at(name), by_signal)) << "point " << n;
            }
        }
    }
}

// Builds simulation statements for zarb and replays the same stimuli on the model of the written
// fuses. Examples without registers are tried exhaustively, the others by random clocked
// sequences.
TEST_F(Shipped, SimulatedMapAgreesWithZarbsSimulation) {
    std::mt19937 rng(7);
    for (const Example& e : EXAMPLES) {
        SCOPED_TRACE(e.file);
        fit(e);
        if (HasFatalFailure()) return;
        const Gal g(e.dev, jed.fuses);
        const std::vector<Placed> inputs = of_kind("input");
        const std::vector<Placed> regs = of_kind("registered");
        // Registers first, then outputs: printsim gets this order and compare() walks the results
        // in the same one.
        std::vector<Placed> shown = regs;
        for (const Placed& p : of_kind("output")) shown.push_back(p);
        std::string print = "printsim(";
        for (std::size_t k = 0; k < shown.size(); ++k) print += (k ? ", " : "") + shown[k].signal;
        print += ");\n";
        // Writes input combination n twice, as a values() statement for zarb and as pin levels
        // into l. Other levels in l are left alone, which the replay needs to keep its register
        // state.
        auto values = [&](unsigned n, Levels& l) {
            std::string s = "values(";
            for (std::size_t k = 0; k < inputs.size(); ++k) {
                const bool v = (n >> k) & 1;
                l[inputs[k].pin] = v;
                s += (k ? ", " : "") + inputs[k].signal + " = " + (v ? "1" : "0");
            }
            return s + ");\n";
        };
        // `at` is the caller's position in the printed values and runs on from call to call. A
        // failed ASSERT here ends only this lambda.
        auto compare = [&](const std::vector<std::pair<std::string, bool>>& sim, std::size_t& at,
                           const Levels& l) {
            for (const Placed& p : shown) {
                ASSERT_LT(at, sim.size());
                ASSERT_EQ(sim[at].first, p.signal);
                EXPECT_EQ(l.at(p.pin), sim[at].second) << p.signal << " step " << at;
                ++at;
            }
        };
        // Pin 11 is /OE on a registered 16V8; the level is set further down for devices other than
        // the 22V10.
        const int oe = e.dev == Dev::G16V8 ? 11 : 13;
        if (regs.empty()) {
            // Every input combination in one run.
            std::string body;
            std::vector<Levels> expect;
            for (unsigned n = 0; n < (1u << inputs.size()); ++n) {
                Levels l;
                body += values(n, l) + print;
                expect.push_back(g.settle(l));
            }
            const auto sim = simulate(with_statements(body));
            std::size_t at = 0;
            for (const Levels& l : expect) compare(sim, at, l);
            // Nothing may be left over: zarb must have printed exactly the values that were
            // compared.
            EXPECT_EQ(at, sim.size());
            continue;
        }
        // Random clocked sequences from zarb's initial state, one run each.
        for (int seq = 0; seq < 150; ++seq) {
            // The first printsim comes before any clock and shows zarb's initial register values,
            // from which the model then starts.
            std::string body = "printsim(";
            for (std::size_t k = 0; k < regs.size(); ++k) body += (k ? ", " : "") + regs[k].signal;
            body += ");\n";
            std::vector<Levels> expect;
            std::vector<unsigned> stimuli;
            for (int step = 0; step < 12; ++step) {
                // The mask keeps one bit for each input: three inputs give n from 0 to 7.
                const unsigned n = rng() & ((1u << inputs.size()) - 1);
                Levels l;
                body += values(n, l) + "clockff();\n" + print;
                stimuli.push_back(n);
            }
            const auto sim = simulate(with_statements(body));
            // Guards the reads of sim[k] that take over the initial state.
            ASSERT_GE(sim.size(), regs.size());
            Levels state;
            for (std::size_t k = 0; k < regs.size(); ++k) state[regs[k].pin] = sim[k].second;
            // /OE is active low, so a low level enables the registered outputs.
            if (e.dev != Dev::G22V10) state[oe] = false;
            // Skips the initial values, which were used as the starting state and not compared.
            std::size_t at = regs.size();
            for (unsigned n : stimuli) {
                // Called for its effect on state; the statement text is not needed here.
                values(n, state);
                // Outputs are settled before the edge, since register inputs may read them, and
                // again after it, because printsim shows them for the new register values.
                state = g.clock(g.settle(state));
                state = g.settle(state);
                compare(sim, at, state);
            }
            EXPECT_EQ(at, sim.size());
            // HasFailure also counts EXPECT failures, so the test stops at the first sequence that
            // differs.
            if (HasFailure()) return;
        }
    }
}

}  // namespace
