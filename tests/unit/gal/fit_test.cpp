// The fitter and the writer through the fitter's own input: every device
// and mode written, read back by the tests' reader, simulated and compared
// with the functions on their care sets; the refusals; the report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "gal/fit.h"
#include "gal/fusemap.h"
#include "gal/jedec.h"
#include "gal_model.h"
#include "jedutil_view.h"
#include "temp_dir.h"
#include "logic/bf.h"

namespace {

using gal::Cube;
using gal::Kind;
using galtest::Dev;
using Levels = std::map<int, bool>;

// The cube engine's start-up state, once for every test of this program.
struct EngineSetup : ::testing::Environment {
    void SetUp() override {
        // Runs once before the first test, so nwords, check_only and bf_init are settled before a
        // test calls the fitter or the minimizer.
        logic::nwords = 2;
        logic::check_only = false;
        logic::bf_init();
    }
};
// The initializer runs before main, which registers the environment in time for RUN_ALL_TESTS.
// googletest takes ownership of the object, so nothing here deletes it.
const auto* const engine = ::testing::AddGlobalTestEnvironment(new EngineSetup);

// Builds a FitInput from a compact text: one signal per call.
struct Design {
    gal::FitInput in;
    // The returned index is also the signal's bit in every cube and its place in pin_of and
    // functions. The tests use such indices as literals, so inserting a signal into a shared
    // design shifts them. Pin 0 means that no pin is asked for.
    int add(const std::string& name, Kind kind, int pin = 0) {
        gal::Signal s;
        s.name = name;
        s.kind = kind;
        s.pin = pin;
        in.signals.push_back(s);
        return static_cast<int>(in.signals.size()) - 1;
    }
    // Cubes as strings over the signals: "a b' c" = a & !b & c.
    Cube cube(const std::string& text) const {
        // In the decoder, "mreq' a15" has mreq at index 4 and a15 at index 0, so care becomes 17
        // and value becomes 1. Empty text leaves care at 0, a cube without literals that holds
        // everywhere; the constant one is written that way.
        Cube q;
        std::size_t p = 0;
        while (p < text.size()) {
            while (p < text.size() && text[p] == ' ') ++p;
            std::size_t e = p;
            while (e < text.size() && text[e] != ' ') ++e;
            // Trailing blanks end up here with an empty word. The generated minterms end in a
            // blank, so without this test w.back() would be called on an empty string.
            if (e == p) break;
            std::string w = text.substr(p, e - p);
            const bool neg = w.back() == '\'';
            if (neg) w.pop_back();
            int k = index(w);
            // One bit per signal limits a design to 64 signals. The care bit is set for both
            // polarities and the value bit only for the positive one.
            q.care |= std::uint64_t{1} << k;
            if (!neg) q.value |= std::uint64_t{1} << k;
            p = e;
        }
        return q;
    }
    int index(const std::string& name) const {
        for (std::size_t k = 0; k < in.signals.size(); ++k)
            if (in.signals[k].name == name) return static_cast<int>(k);
        // An unknown name fails the test but still returns a usable index, so one misspelt signal
        // does not also crash the run.
        ADD_FAILURE() << "no signal " << name;
        return 0;
    }
    void on(const std::string& name, std::vector<std::string> cubes) {
        // Cubes are appended, so repeated calls for one signal build up a sum. The refusal cases
        // rely on this to give rom a further term, and the exact minimization test adds its
        // minterms one by one. The signals named in a cube must have been added before.
        for (const auto& c : cubes) in.signals[index(name)].fn.on.push_back(cube(c));
    }
    void dc(const std::string& name, std::vector<std::string> cubes) {
        for (const auto& c : cubes) in.signals[index(name)].fn.dc.push_back(cube(c));
    }
};

// Whatever is neither a 16V8 nor a 20V8 is simulated as a 22V10, so a new device family needs its
// own branch here.
Dev dev_of(const gal::Device& d) {
    return d.family == gal::Family::G16V8 ? Dev::G16V8
           : d.family == gal::Family::G20V8 ? Dev::G20V8 : Dev::G22V10;
}

// After a refusal only fit is filled in; text and jed stay empty, so callers check the refusals
// before they use them.
struct Written {
    gal::Fit fit;
    std::string text;
    galtest::Jed jed;
};

Written write(const Design& d, const std::string& device) {
    gal::Device dev;
    EXPECT_TRUE(gal::find_device(device, dev)) << device;
    Written w;
    w.fit = gal::fit_design(d.in, dev);
    if (!w.fit.refusals.empty()) return w;
    // The signature comes from the source name and is part of the fuses, so it is covered by the
    // comparison with the map read back below.
    const gal::Fuses f = gal::build_fuses(w.fit, d.in, gal::signature_of(d.in.source_name));
    w.text = gal::jedec_text(dev, f, d.in.source_name);
    w.jed = galtest::read_jed(w.text);
    EXPECT_EQ(w.jed.error, "");
    EXPECT_TRUE(w.jed.fuse_sum_ok);
    EXPECT_TRUE(w.jed.transmission_ok);
    // The reader parses the text independently of the writer, so equality shows that fuse numbers,
    // default value and row contents all survive the trip through the text.
    EXPECT_EQ(w.jed.fuses, f);
    // Every map written here must pass jedutil, which checks both checksums.
    if (galtest::jedutil_installed()) {
        // The process id keeps test programs that run at the same time from overwriting each
        // other's map.
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("zarb-gal-" + std::to_string(getpid()) + ".jed")).string();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before jedutil reads it.
        std::ofstream(file, std::ios::binary) << w.text;
        std::string view;
        EXPECT_EQ(galtest::jedutil_view(file, dev.jedutil, view), 0) << view;
        std::filesystem::remove(file);
        // Removing a file that does not exist is no error for std::filesystem::remove, so this
        // works whether or not a view was left behind.
        std::filesystem::remove(file + ".view");
    }
    return w;
}

// The value of every signal at a point of the inputs and registers:
// inputs and registers from the point, combinational signals settled.
bool holds(const gal::Function& f, std::uint64_t point) { return gal::cover_holds(f.on, point); }
// The don't-care cover wins: a point that lies in both covers is not compared.
bool cares(const gal::Function& f, std::uint64_t point) { return !gal::cover_holds(f.dc, point); }

// Compares the simulated device with the fitted functions on every point of
// the inputs and registers (all combinations up to 2^16).
void check_against_functions(const Design& d, const Written& w) {
    // A failed ASSERT leaves only this function, not the calling test.
    ASSERT_TRUE(w.fit.refusals.empty()) << w.fit.refusals[0];
    // The simulator gets the fuses read back from the text, not those in memory, so a mistake in
    // the fitter, the fuse map or the writer shows up as a wrong level.
    const galtest::Gal g(dev_of(w.fit.dev), w.jed.fuses);
    std::vector<int> free;  // signals whose values the point gives
    for (std::size_t k = 0; k < d.in.signals.size(); ++k) {
        const auto kind = d.in.signals[k].kind;
        // Registers count as free because their present state is an input to the next-state logic.
        // Signals without a pin are left out, since the simulator has nowhere to apply their
        // level.
        if (w.fit.pin_of[k] && (kind == Kind::Input || kind == Kind::Registered))
            free.push_back(static_cast<int>(k));
    }
    // Sixteen free signals give 65536 points. The decoder has 7 inputs and so 128 points; the
    // counter has 2 inputs and 4 registers, hence 64.
    ASSERT_LE(free.size(), 16u);
    for (std::uint64_t n = 0; n < (std::uint64_t{1} << free.size()); ++n) {
        std::uint64_t point = 0;
        Levels l;
        for (std::size_t k = 0; k < free.size(); ++k) {
            const bool v = (n >> k) & 1;
            // Bit k of n is moved to bit free[k] of the point, because cubes are indexed by signal
            // and not by position in free. The same value goes to the simulator under the signal's
            // pin.
            if (v) point |= std::uint64_t{1} << free[k];
            l[w.fit.pin_of[static_cast<std::size_t>(free[k])]] = v;
        }
        // A low /OE pin enables the registered outputs, which the enabled check below expects.
        if (w.fit.mode == gal::Mode::Registered) l[gal::oe_pin(w.fit.dev)] = false;
        // Combinational signals read back from pins: their function values.
        for (int round = 0; round < 8; ++round)
            for (std::size_t k = 0; k < d.in.signals.size(); ++k) {
                // A signal sees the new values of those before it within the same pass, while a
                // dependence on a later signal needs a further pass; repeating the pass lets such
                // chains settle. Without these bits a function that reads an output, such as z
                // reading y, would be evaluated at the wrong point.
                const auto kind = d.in.signals[k].kind;
                if ((kind == Kind::Output || kind == Kind::Node) && w.fit.pin_of[k]) {
                    if (holds(w.fit.functions[k], point)) point |= std::uint64_t{1} << k;
                    else point &= ~(std::uint64_t{1} << k);
                }
            }
        const Levels settled = g.settle(l);
        // Combinational pins have to settle with the old register state first, because register
        // inputs may read them.
        const Levels next = g.clock(settled);
        for (std::size_t k = 0; k < d.in.signals.size(); ++k) {
            const auto& s = d.in.signals[k];
            const int pin = w.fit.pin_of[k];
            // Pin 0 marks a signal that got no pin, such as a node substituted into its readers;
            // it has no level to compare.
            if (s.kind == Kind::Input || !pin) continue;
            const gal::Function& f = w.fit.functions[k];
            if (!cares(f, point)) continue;
            // A level computed for a pin that does not drive would prove nothing, so the output
            // enable is checked together with the value.
            EXPECT_TRUE(g.enabled(pin, settled)) << s.name;
            // The function of a registered signal gives its state after the clock edge, so it is
            // compared with next; an output is compared before the edge.
            const bool got = s.kind == Kind::Registered ? next.at(pin) : settled.at(pin);
            EXPECT_EQ(got, holds(f, point)) << s.name << " at point " << point;
        }
    }
}

// A small design per device and mode.
Design counter(bool with_pins) {
    // A four-bit up/down counter: it holds while en is low, and otherwise counts up or down by the
    // level of up. Going up from 3, only "en up q0 q1 q2'" holds, which gives 4. Going down from
    // 0, each bit has a term with all lower bits low, so it wraps to 15.
    Design d;
    // The directory and the extension are there on purpose: the signature test expects only
    // "counter4" to remain.
    d.in.source_name = "dir/counter4.src";
    d.add("up", Kind::Input, with_pins ? 2 : 0);
    d.add("en", Kind::Input, with_pins ? 3 : 0);
    const char* q[] = {"q0", "q1", "q2", "q3"};
    // With pins, q0 to q3 take 17 down to 14, which are output macrocells on both the 16V8 and the
    // 22V10, so the same design serves both.
    for (int k = 0; k < 4; ++k) d.add(q[k], Kind::Registered, with_pins ? 17 - k : 0);
    d.add("carry", Kind::Output);
    d.on("q0", {"en' q0", "en q0'"});
    d.on("q1", {"en' q1", "en up q0 q1'", "en up q0' q1", "en up' q0' q1'", "en up' q0 q1"});
    d.on("q2", {"en' q2", "en up q0 q1 q2'", "en up q0' q2", "en up q1' q2", "en up' q0' q1' q2'",
                "en up' q0 q2", "en up' q1 q2"});
    d.on("q3", {"en' q3", "en up q0 q1 q2 q3'", "en up q0' q3", "en up q1' q3", "en up q2' q3",
                "en up' q0' q1' q2' q3'", "en up' q0 q3", "en up' q1 q3", "en up' q2 q3"});
    d.on("carry", {"up q0 q1 q2 q3", "up' q0' q1' q2' q3'"});
    return d;
}

// Inputs take indices 0 to 6, then come rom 7, ram 8, io 9 and rd_rom 10. The round trips and the
// refusal cases change pins through these indices, so the order has to stay.
Design decoder() {
    Design d;
    d.in.source_name = "decoder.src";
    const char* a[] = {"a15", "a14", "a13", "a12", "mreq", "rd", "wr"};
    for (const char* n : a) d.add(n, Kind::Input);
    d.add("rom", Kind::Output);
    d.add("ram", Kind::Output);
    d.add("io", Kind::Output);
    d.add("rd_rom", Kind::Output);
    d.on("rom", {"mreq' a15' a14'"});  // low active select written as its ON set
    d.on("ram", {"mreq' a15", "mreq' a14"});
    d.on("io", {"mreq a15 a14 a13 a12"});
    // This cube differs from the ON cube of io only in mreq, so a minimizer may merge the two and
    // drop that literal. The comparison must then skip the points where mreq is low.
    d.dc("io", {"mreq' a15 a14 a13 a12"});
    d.on("rd_rom", {"rd' mreq' a15' a14'"});
    return d;
}

struct RoundTrip {
    const char* device;
    Design design;
    gal::Mode mode;
};
std::vector<RoundTrip> round_trips() {
    Design forced_complex = decoder();
    forced_complex.in.signals[0].pin = 15;  // a15 on a pin that simple mode cannot read
    Design forced_complex20 = decoder();
    // Pin 18 plays the same part on the 20V8: it has no column in simple mode but has one in
    // complex mode.
    forced_complex20.in.signals[0].pin = 18;
    // The names vary in letter case and suffix, so the device lookup is exercised along the way.
    // The decoder has no registers and fits simple mode unless a pin forbids it; the counter's
    // registers call for registered mode.
    return {
        {"GAL16V8", decoder(), gal::Mode::Simple},
        {"gal16v8d", forced_complex, gal::Mode::Complex},
        {"ATF16V8B", counter(false), gal::Mode::Registered},
        {"GAL16V8", counter(true), gal::Mode::Registered},
        {"GAL20V8", decoder(), gal::Mode::Simple},
        {"ATF20V8B", forced_complex20, gal::Mode::Complex},
        {"GAL20V8", counter(false), gal::Mode::Registered},
        {"GAL22V10", counter(false), gal::Mode::Only22V10},
        {"ATF22V10C", counter(true), gal::Mode::Only22V10},
        {"GAL22V10", decoder(), gal::Mode::Only22V10},
    };
}

TEST(Fit, EveryDeviceAndModeRoundTrips) {
    for (const RoundTrip& c : round_trips()) {
        SCOPED_TRACE(c.device);
        const Written w = write(c.design, c.device);
        ASSERT_TRUE(w.fit.refusals.empty()) << w.fit.refusals[0];
        // The functions could match in another mode as well, so the mode needs its own check to
        // make sure each one is really covered.
        EXPECT_EQ(w.fit.mode, c.mode);
        check_against_functions(c.design, w);
    }
}

// jedutil reads every map of the round trips, and its equations are the
// fitted functions on their care sets.
class FitJedutil : public TempDirTest {};
TEST_F(FitJedutil, AcceptsAndDecodesEveryRoundTrip) {
    if (!galtest::jedutil_installed())
        GTEST_SKIP() << "jedutil (Debian package mame-tools) is not installed: the written fuse "
                        "maps are not checked against MAME's decoder";
    for (const RoundTrip& c : round_trips()) {
        SCOPED_TRACE(c.device);
        const Written w = write(c.design, c.device);
        ASSERT_TRUE(w.fit.refusals.empty());
        std::ofstream("fit.jed", std::ios::binary) << w.text;
        std::string view;
        ASSERT_EQ(galtest::jedutil_view("fit.jed", w.fit.dev.jedutil, view), 0) << view;
        // jedutil verifies both checksums of our upper-case digits: one
        // fuse changed makes it fail.
        std::string damaged = w.text;
        // The search for a fuse digit starts at the blank after the fuse number of the first L
        // field. Starting at the L itself could hit a digit of the number and change the address
        // instead of a fuse.
        const std::size_t row = damaged.find("\nL");
        const std::size_t bit = damaged.find_first_of("01", damaged.find(' ', row));
        damaged[bit] = damaged[bit] == '0' ? '1' : '0';
        std::ofstream("bad.jed", std::ios::binary) << damaged;
        std::string bad_view;
        EXPECT_NE(galtest::jedutil_view("bad.jed", w.fit.dev.jedutil, bad_view), 0) << bad_view;
        const auto decoded = galtest::jedutil_equations(view);
        const auto& sigs = c.design.in.signals;
        std::vector<int> free;
        for (std::size_t k = 0; k < sigs.size(); ++k)
            if (w.fit.pin_of[k] && (sigs[k].kind == Kind::Input || sigs[k].kind == Kind::Registered))
                free.push_back(static_cast<int>(k));
        for (std::size_t k = 0; k < sigs.size(); ++k) {
            const int pin = w.fit.pin_of[k];
            if (sigs[k].kind == Kind::Input || !pin) continue;
            SCOPED_TRACE(sigs[k].name);
            // This guards the at() below, which would throw for a pin without an equation.
            ASSERT_TRUE(decoded.count(pin));
            const galtest::Decoded& eq = decoded.at(pin);
            const gal::Function& f = w.fit.functions[k];
            // jedutil prints a constant as an empty sum, true or false
            // alike: the round trip above checks constants with the tests'
            // own decoder.
            if (eq.sum.empty()) {
                // An empty ON cover is constant false, and a single cube without literals is
                // constant true. Any other function must not come out as an empty sum.
                EXPECT_TRUE(f.on.empty() || (f.on.size() == 1 && f.on[0].care == 0));
                continue;
            }
            for (std::uint64_t n = 0; n < (std::uint64_t{1} << free.size()); ++n) {
                std::uint64_t point = 0;
                for (std::size_t j = 0; j < free.size(); ++j)
                    if ((n >> j) & 1) point |= std::uint64_t{1} << free[j];
                // One pass is enough here because no function in the round-trip designs reads an
                // output or a node. A design with such chains would need repeated passes, as in
                // check_against_functions.
                for (std::size_t j = 0; j < sigs.size(); ++j)
                    if ((sigs[j].kind == Kind::Output || sigs[j].kind == Kind::Node) && w.fit.pin_of[j] &&
                        holds(w.fit.functions[j], point))
                        point |= std::uint64_t{1} << j;
                if (!cares(f, point)) continue;
                std::map<std::string, bool> names;
                for (std::size_t j = 0; j < sigs.size(); ++j) {
                    const int p = w.fit.pin_of[j];
                    if (!p) continue;
                    bool v = (point >> j) & 1;
                    const auto& ps = w.fit.pins[static_cast<std::size_t>(p)];
                    // jedutil prints a 22V10 register's raw feedback, /Q.
                    if (w.fit.dev.family == gal::Family::G22V10 && ps.use == gal::PinUse::Registered &&
                        ps.active_high)
                        v = !v;
                    const std::string id = std::to_string(p);
                    // An equation may name a pin as an input, an output or a register feedback, so
                    // all three spellings get the same value.
                    names["i" + id] = names["o" + id] = names["rf" + id] = v;
                }
                // For an active-low equation the sum describes the low level, so a true sum means
                // that the pin is low; the comparison with active_low undoes this.
                EXPECT_EQ(galtest::eval_sop(eq.sum, names) != eq.active_low, holds(f, point))
                    << "point " << point;
            }
        }
    }
}

TEST(Fit, PinsAttributesAreKeptAndSignatureIsTheSourceName) {
    const Written w = write(counter(true), "GAL22V10");
    ASSERT_TRUE(w.fit.refusals.empty());
    EXPECT_EQ(w.fit.pin_of[0], 2);
    EXPECT_EQ(w.fit.pin_of[2], 17);
    EXPECT_EQ(w.fit.pin_of[5], 14);
    std::string sig;
    for (int k = 0; k < 8; ++k) {
        int c = 0;
        // Each character takes eight fuses, highest bit first: 'c' is 01100011 in fuses 5828 to
        // 5835. Eight characters end at 5891, the last fuse of the 5892 declared by QF.
        for (int b = 0; b < 8; ++b) c = c << 1 | w.jed.fuses[static_cast<std::size_t>(5828 + 8 * k + b)];
        // Zero bytes are skipped, so padding would not get into the string.
        if (c) sig += static_cast<char>(c);
    }
    EXPECT_EQ(sig, "counter4");
    // The first '*' ends the header, and exactly two characters may stand between it and the QF
    // field.
    EXPECT_EQ(w.text.find("QF5892*"), w.text.find('*') + 3) << "QF is the first field";
    EXPECT_NE(w.text.find("Written by zarb"), std::string::npos);
}

TEST(Fit, TwentyTwoV10PrefersActiveHighAndLargerOlmcs) {
    const Written w = write(counter(false), "GAL22V10");
    ASSERT_TRUE(w.fit.refusals.empty());
    // Indices 2 to 5 are q0 to q3.
    for (int k = 2; k < 6; ++k) {
        const auto& p = w.fit.pins[static_cast<std::size_t>(w.fit.pin_of[static_cast<std::size_t>(k)])];
        EXPECT_TRUE(p.active_high) << k;
    }
    // q3 needs the most terms: it sits on one of the two 16-term OLMCs.
    const int q3 = w.fit.pin_of[5];
    EXPECT_TRUE(q3 == 18 || q3 == 19) << q3;
}

TEST(Fit, ConstantsAndPolarityAreWritten) {
    Design d;
    d.in.source_name = "k.src";
    d.add("a", Kind::Input);
    d.add("b", Kind::Input);
    d.add("one", Kind::Output);
    d.add("zero", Kind::Output);
    d.add("nand", Kind::Output);
    // A cube without literals makes the constant true, while the empty list for zero leaves its
    // cover empty, which is constant false.
    d.on("one", {""});
    d.on("nand", {"a'", "b'"});
    d.on("zero", {});
    for (const char* dev : {"GAL16V8", "GAL20V8", "GAL22V10"}) {
        SCOPED_TRACE(dev);
        const Written w = write(d, dev);
        check_against_functions(d, w);
        const auto& nand = w.fit.pins[static_cast<std::size_t>(w.fit.pin_of[4])];
        // As a' + b' the function takes two terms, but its complement is the single term a b, so
        // the active-low form is the cheaper one. The 22V10 is left out because the fitter prefers
        // active high there.
        if (w.fit.dev.family != gal::Family::G22V10) {
            EXPECT_FALSE(nand.active_high);
            EXPECT_EQ(nand.cover.size(), 1u);
        }
    }
}

TEST(Fit, ExactMinimizationWhenTheHeuristicCoverDoesNotFit) {
    // A function of five inputs whose heuristic covers take 9 terms in
    // either polarity and whose exact cover takes 8: it fits a GAL16V8 in
    // simple mode only through the exact minimizer.
    Design d;
    d.in.source_name = "exact.src";
    for (const char* n : {"x0", "x1", "x2", "x3", "x4"}) d.add(n, Kind::Input);
    d.add("f", Kind::Output);
    // Bit k of m decides the polarity of xk: m = 5 gives "x0 x1' x2 x3' x4' ".
    auto minterm = [&](unsigned m) {
        std::string c;
        for (int k = 0; k < 5; ++k) c += "x" + std::to_string(k) + ((m >> k) & 1 ? " " : "' ");
        return c;
    };
    for (unsigned m : {0u, 1u, 3u, 5u, 6u, 9u, 11u, 14u, 19u, 21u, 25u, 26u, 30u, 31u}) d.on("f", {minterm(m)});
    for (unsigned m : {12u, 23u}) d.dc("f", {minterm(m)});
    // The reference points into the signal vector, so no signal may be added while it is in use.
    const gal::Function& f = d.in.signals[5].fn;
    // These two checks guard the premise of the test. If the heuristic found 8 terms by itself,
    // the design would fit without the exact minimizer and the test would prove nothing.
    ASSERT_EQ(gal::minimize_heuristic(f, false).size(), 9u);
    ASSERT_EQ(gal::minimize_heuristic(f, true).size(), 9u);
    const Written w = write(d, "GAL16V8");
    ASSERT_TRUE(w.fit.refusals.empty()) << w.fit.refusals[0];
    // Eight is the full number of rows of a simple-mode macrocell.
    EXPECT_EQ(w.fit.pins[static_cast<std::size_t>(w.fit.pin_of[5])].cover.size(), 8u);
    check_against_functions(d, w);
}

TEST(Fit, Refusals) {
    struct Case {
        const char* what;
        // Each change edits a fresh decoder, where signal 0 is a15, 1 is a14, 7 is rom and 8 is
        // ram.
        std::function<void(Design&)> change;
        const char* device;
        const char* message;
    };
    auto wide = [](Design& d) {
        // a parity of 5 inputs: 16 terms in either polarity
        for (const char* n : {"p0", "p1", "p2", "p3", "p4"}) d.add(n, Kind::Input);
        d.add("par", Kind::Output);
        // Only minterms with an odd number of ones are kept, such as 1, 2 and 7. Two of them
        // always differ in at least two inputs, so none can merge; the same goes for the even
        // ones, hence 16 terms in both polarities against 8 rows.
        for (unsigned m = 0; m < 32; ++m) {
            if (__builtin_popcount(m) % 2 == 0) continue;
            std::string c;
            for (int k = 0; k < 5; ++k) c += "p" + std::to_string(k) + ((m >> k) & 1 ? " " : "' ");
            d.on("par", {c});
        }
    };
    // Several cases depend on the mode. Simple mode cannot read pin 15 and complex mode cannot
    // read pin 19, so asking for both as inputs leaves neither. An input on pin 16 likewise forces
    // complex mode, where pin 12 has no feedback for node n. Adding a register makes pins 1 and 11
    // the clock and /OE. Six outputs on top of the decoder's four exceed the 8 macrocells, and
    // twelve more inputs make 19 inputs and 4 outputs, more than the package has signal pins.
    const Case cases[] = {
        {"too many terms", wide, "GAL16V8",
         "output par needs 16 product terms active high and 16 active low, but the output macrocell of pin"},
        {"two on one pin", [](Design& d) { d.in.signals[7].pin = 19; d.in.signals[8].pin = 19; },
         "GAL16V8", "output rom and output ram both ask for pin 19 of the GAL16V8"},
        {"clock pin as input", [](Design& d) { d.add("c", Kind::Registered); d.on("c", {"a15"}); d.in.signals[1].pin = 1; },
         "GAL16V8", "input a14 cannot go on pin 1 of the GAL16V8, which is the clock"},
        {"OE pin as input", [](Design& d) { d.add("c", Kind::Registered); d.on("c", {"a15"}); d.in.signals[1].pin = 11; },
         "GAL16V8", "input a14 cannot go on pin 11 of the GAL16V8, which is the /OE pin"},
        {"output on input pin", [](Design& d) { d.in.signals[7].pin = 4; },
         "GAL16V8", "output rom cannot go on pin 4 of the GAL16V8, which is an input-only pin"},
        {"pin not of the device", [](Design& d) { d.in.signals[7].pin = 21; },
         "GAL16V8", "the pin attribute 21 of output rom is not a signal pin of the GAL16V8"},
        {"power pin", [](Design& d) { d.in.signals[7].pin = 12; },
         "GAL22V10", "the pin attribute 12 of output rom is not a signal pin of the GAL22V10"},
        {"never assigned", [](Design& d) { d.in.signals[7].assigned = false; },
         "GAL16V8", "output rom is never assigned a value"},
        {"pin problem", [](Design& d) { d.in.signals[7].pin_problem = "is given on an array"; },
         "GAL16V8", "the pin attribute of output rom is given on an array"},
        {"input without feedback pin", [](Design& d) { d.in.signals[0].pin = 19; d.in.signals[1].pin = 15; },
         "GAL16V8", "input a15 cannot go on pin 19 of the GAL16V8, which cannot be read in complex mode"},
        {"too many outputs", [](Design& d) { for (int k = 0; k < 6; ++k) { d.add("o" + std::to_string(k), Kind::Output); d.on("o" + std::to_string(k), {"a15"}); } },
         "GAL16V8", "the design has 10 outputs, flip-flops and nodes with pins, but the GAL16V8 has 8 output macrocells"},
        {"node read back without feedback", [](Design& d) { d.in.signals[1].pin = 16; d.add("n", Kind::Node, 12); d.on("n", {"a15"}); d.on("rom", {"n"}); },
         "GAL16V8", "node n is read by the logic, but pin 12 of the GAL16V8 has no feedback in complex mode"},
        {"combinational loop", [](Design& d) { d.add("n", Kind::Node); d.on("n", {"n a15", "a14"}); d.on("rom", {"n"}); },
         "GAL16V8", "the value of node n depends on itself (a combinational loop)"},
        {"too many inputs", [](Design& d) { std::string c; for (int k = 0; k < 12; ++k) { d.add("x" + std::to_string(k), Kind::Input); c += "x" + std::to_string(k) + " "; } d.on("io", {c}); },
         "GAL16V8", "is read by the logic, but no pin of the GAL16V8 is left to supply it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Design d = decoder();
        c.change(d);
        gal::Device dev;
        ASSERT_TRUE(gal::find_device(c.device, dev));
        const gal::Fit f = gal::fit_design(d.in, dev);
        ASSERT_FALSE(f.refusals.empty());
        bool found = false;
        // One design may be refused for several reasons, so the expected text may be part of any
        // of the messages.
        for (const auto& r : f.refusals) found |= r.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << f.refusals[0];
    }
}

TEST(Fit, ReadOutputsAreSubstitutedOrReadBack) {
    Design d;
    d.in.source_name = "fb.src";
    d.add("a", Kind::Input);
    d.add("b", Kind::Input);
    d.add("c", Kind::Input);
    d.add("n", Kind::Node);          // substituted
    d.add("x", Kind::Output);        // reads n
    d.add("y", Kind::Output, 18);    // read back from its pin
    d.add("z", Kind::Output);        // reads y
    d.on("n", {"a b"});
    // Reading n in both polarities makes the substitution need the complement as well: with n = a
    // b, x becomes a b c' + a' c + b' c.
    d.on("x", {"n c'", "n' c"});
    // Pin 18 can be read back in the 16V8's simple mode and is a macrocell with feedback on the
    // 22V10, so z can use y on both devices.
    d.on("y", {"a' c"});
    d.on("z", {"y b", "c'"});
    for (const char* dev : {"GAL16V8", "GAL22V10"}) {
        SCOPED_TRACE(dev);
        const Written w = write(d, dev);
        ASSERT_TRUE(w.fit.refusals.empty()) << w.fit.refusals[0];
        EXPECT_EQ(w.fit.pin_of[3], 0) << "the node has no pin";
        check_against_functions(d, w);
    }
}

TEST(Fit, DeviceNames) {
    gal::Device d;
    for (const char* ok : {"GAL16V8", "gal16v8d", "ATF16V8B", "atf16v8c-7px", "GAL20V8B",
                           "ATF20V8B", "GAL22V10D", "atf22v10c", "Atf22V10CQZ"})
        EXPECT_TRUE(gal::find_device(ok, d)) << ok;
    // A further digit is not a suffix, so GAL16V88 is rejected, as are shortened names, other
    // device types and the empty name.
    for (const char* bad : {"GAL16V", "GAL16V88", "PAL16V8", "GAL22V1", "GAL20RA10", ""})
        EXPECT_FALSE(gal::find_device(bad, d)) << bad;
    ASSERT_TRUE(gal::find_device("atf20v8b", d));
    EXPECT_EQ(d.jedutil, "GAL20V8");
    // The count matches the simulator, whose highest 20V8 fuse is 2705.
    EXPECT_EQ(d.fuse_count, 2706);
}

}  // namespace
