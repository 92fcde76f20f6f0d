// The test bench's waveform (+vcd=FILE under Icarus Verilog) against the
// one zarb's --vcd records of the same run: the same wires (scope, name,
// width), and at every time after 0 that either file names, each wire's
// value in the bench's file is zarb's wherever zarb's is not x.  Skipped, and says so,
// when iverilog is not installed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "child_run.h"
#include "generated_designs.h"
#include "judge_tools.h"

namespace {

using VarKey = std::tuple<std::string, std::string, int>;   // scope, name, width

// What a value change dump declares and the values it gives each wire by
// time.
struct Dump {
    std::set<VarKey> vars;
    std::map<VarKey, std::map<long, std::string>> values;
    std::set<long> times;
};

Dump parse_vcd(const std::string& text) {
    Dump d;
    std::istringstream in(text);
    std::vector<std::string> scopes;
    std::map<std::string, std::vector<VarKey>> by_id;
    long now = 0;
    auto set = [&](const std::string& id, const std::string& value) {
        const auto at = by_id.find(id);
        if (at == by_id.end()) {
            ADD_FAILURE() << "a value for the undeclared code " << id;
            return;
        }
        for (const VarKey& k : at->second) d.values[k][now] = value;
    };
    for (std::string w; in >> w;) {
        if (w == "$scope") {
            std::string kind, name;
            in >> kind >> name;
            scopes.push_back(name);
        } else if (w == "$upscope") {
            if (!scopes.empty()) scopes.pop_back();
        } else if (w == "$var") {
            std::string type, id, name;
            int width = 0;
            in >> type >> width >> id >> name;
            for (std::string t; in >> t && t != "$end";) {   // a vector's range
            }
            std::string scope;
            for (const std::string& s : scopes) scope += (scope.empty() ? "" : ".") + s;
            const VarKey k{scope, name, width};
            EXPECT_TRUE(d.vars.insert(k).second) << "declared twice: " << name;
            by_id[id].push_back(k);
        } else if (w == "$comment" || w == "$version" || w == "$timescale" || w == "$date") {
            for (std::string t; in >> t && t != "$end";) {   // text only
            }
        } else if (w[0] == '$') {
            // $enddefinitions, $dumpvars, $end: no values of their own.
        } else if (w[0] == '#') {
            now = std::stol(w.substr(1));
            d.times.insert(now);
        } else if (w[0] == 'b') {
            std::string id;
            in >> id;
            set(id, w.substr(1));
        } else {
            set(w.substr(1), w.substr(0, 1));
        }
    }
    return d;
}

// The value a wire has at time t: the last one given at or before t.
std::string value_at(const std::map<long, std::string>& changes, long t) {
    auto it = changes.upper_bound(t);
    return it == changes.begin() ? "" : std::prev(it)->second;
}

struct Case {
    std::string name;     // the test's name and the source's stem
    std::string source;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases() {
    std::vector<Case> all;
    // sequence simulates nothing: both files hold the start and the end.
    for (const char* example : {"traffic", "sequence", "vending"})
        all.push_back({example, slurp(std::filesystem::path(EXAMPLES_DIR) / (std::string(example) + ".src"))});
    // Nodes (the bench reads them inside the module), a variable named clk
    // (the clock is zarb_clk), a group, don't-care values that zarb shows
    // as x, an eval step, which takes no time.
    all.push_back({"nodes_and_dontcare",
                   "inp a, b, clk;\nnode n[2];\nff q;\nout y, z;\ngroup g = [z, y];\nint k;\n"
                   ".if (a) y = b;\nn[0] = a & b;\nn[1] = n[0] | clk;\nz = q ^ n[1];\nq:d = a ^ q;\n"
                   "setparam check_sim_dc yes;\nvalues(a = 1, b = 1);\nclockff();\nvalues(a = 0);\n"
                   "k = eval(z);\nvalues(clk = 1);\nclockff();\nclockff();\nend;\n"});
    // No flip-flop: clockff still pulses the clock; names printed with
    // other index settings at the first step, which name the wires, though
    // the settings change after it.
    all.push_back({"combinational_renamed",
                   "inp a[2];\nout y[2];\ny[0] = a[0] & a[1];\ny[1] = a[0] | a[1];\n"
                   "setparam name_index_prefix \"_\";\nsetparam name_index_suffix \"\";\n"
                   "values(a[0] = 1);\nsetparam name_index_prefix \"[\";\nsetparam name_index_suffix \"]\";\n"
                   "clockff();\nvalues(a[1] = 1);\nvalues(a[0] = 0);\nend;\n"});
    // Random designs: negative polarity, minimized values, clocks of a group.
    for (unsigned seed = 1; seed <= 12; ++seed) all.push_back({"generated" + std::to_string(seed), generated_source(seed)});
    return all;
}

class BenchWaveform : public ChildRunTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BenchWaveform, HasTheWiresAndValuesOfZarbsVcd) {
    if (!have("iverilog") || !have("vvp"))
        GTEST_SKIP() << "iverilog is not installed: the test bench's waveform is not checked";
    const std::string stem = GetParam().name;
    std::ofstream(stem + ".src") << GetParam().source;
    const int status = run_child({"zarb", stem + ".src", "--vcd", "a.vcd", "--verilog", stem + ".v", "--testbench",
                                  "tb.v"});
    ASSERT_LE(status, 1) << read("stdout.txt") << read("stderr.txt");
    std::string out;
    ASSERT_EQ(shell("iverilog -o bench " + stem + ".v tb.v", out), 0) << out;
    ASSERT_EQ(shell("vvp -n bench +vcd=b.vcd", out), 0) << out;
    EXPECT_NE(out.find("PASS"), std::string::npos) << out;

    const Dump zarb = parse_vcd(read("a.vcd"));
    const Dump bench = parse_vcd(read("b.vcd"));
    ASSERT_FALSE(zarb.vars.empty());
    EXPECT_EQ(bench.vars, zarb.vars);
    std::set<long> times = zarb.times;
    times.insert(bench.times.begin(), bench.times.end());
    long compared = 0;
    for (const auto& [key, changes] : zarb.values) {
        const auto theirs = bench.values.find(key);
        ASSERT_NE(theirs, bench.values.end()) << std::get<1>(key) << " has no value in the bench's file";
        for (long t : times) {
            // Time 0 is no settled point of zarb's: it shows the network
            // before the first step let it settle (a node not yet
            // evaluated is 0), where the bench shows the start it checks.
            if (t == 0) continue;
            const std::string z = value_at(changes, t), b = value_at(theirs->second, t);
            ASSERT_EQ(z.size(), b.size()) << std::get<1>(key) << " at " << t;
            for (std::size_t i = 0; i < z.size(); ++i)
                if (z[i] != 'x') {
                    EXPECT_EQ(b[i], z[i]) << std::get<1>(key) << " at " << t << ": zarb " << z << ", bench " << b;
                    ++compared;
                }
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Designs, BenchWaveform, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
