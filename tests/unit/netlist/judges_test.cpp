// The netlists judged by the tools of the field, for every shipped example
// and a set of generated designs: Yosys reads the Verilog and the BLIF
// without a warning, Verilator lints the Verilog clean, ABC proves the
// BLIF equivalent to the PLA that writestd writes of the same functions
// and to the BLIF that Yosys makes of the Verilog (registers and their
// start values included), and Icarus Verilog runs the test bench to PASS,
// and to FAIL once one expected value is changed.  A judge that is not
// installed skips its tests and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "generated_designs.h"
#include "judge_tools.h"

namespace {

struct Design {
    std::string name;     // the test's name and the source's stem
    std::string source;
};

std::vector<Design> designs() {
    std::vector<Design> all;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(EXAMPLES_DIR))
        if (e.path().extension() == ".src") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) all.push_back({f.stem().string(), slurp(f)});
    // More than 32 variables (cubes of two words) and a table of 14 inputs,
    // which Yosys reads only with -sop.
    all.push_back({"wide", "inp a[40];\nnode n;\nff q;\nout y, w[2];\nint i;\n"
                           "n = a[0] & a[39] | !a[33];\nq:d = n ^ q;\ny = 1;\n"
                           "for (i = 20, 33) y = y & a[i];\nw[0] = y | n & q;\nw[1] = !a[35];\n"
                           "values(a[0] = 1, a[39] = 1);\nclockff();\nvalues(a[33] = 1, a[0] = 0);\nclockff();\nend;\n"});
    for (unsigned seed = 1; seed <= 12; ++seed) all.push_back({"generated" + std::to_string(seed), generated_source(seed)});
    return all;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

// The lines of a BLIF file with continued lines joined.
std::vector<std::string> blif_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string pending;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\\') {
            pending += line.substr(0, line.size() - 1);
            continue;
        }
        lines.push_back(pending + line);
        pending.clear();
    }
    return lines;
}

// The .inputs and .outputs of a BLIF model, a one-bit bus "a[0]" named "a".
std::vector<std::string> ports(const std::string& text) {
    std::vector<std::string> names;
    for (const std::string& l : blif_lines(text)) {
        std::vector<std::string> w = words_of(l);
        if (w.empty() || (w[0] != ".inputs" && w[0] != ".outputs")) continue;
        names.push_back(w[0]);
        names.insert(names.end(), w.begin() + 1, w.end());
    }
    for (std::string& n : names)
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) {
            const std::string base = n.substr(0, n.size() - 3);
            if (std::find(names.begin(), names.end(), base + "[1]") == names.end()) n = base;
        }
    return names;
}

void PrintTo(const Design& d, std::ostream* os) { *os << d.name; }

class Judges : public ChildRunTest, public ::testing::WithParamInterface<Design> {
protected:
    std::string stem() const { return GetParam().name; }
    // zarb on the design, with the netlists asked for; true when it ran
    // without errors.
    bool write(const std::string& extra_source = "", const std::vector<std::string>& extra_args = {}) {
        std::string src = GetParam().source;
        if (!extra_source.empty()) {
            std::size_t end = src.rfind("end;");
            src.insert(end, extra_source);
        }
        std::ofstream(stem() + ".src") << src;
        std::vector<std::string> args = {"zarb", stem() + ".src"};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        for (const std::string& a : {std::string("--blif"), stem() + ".blif", std::string("--verilog"), stem() + ".v",
                                     std::string("--testbench"), stem() + "_tb.v"})
            args.push_back(a);
        int status = run_child(args);
        EXPECT_LE(status, 1) << read("stdout.txt") << read("stderr.txt");
        return status <= 1;
    }
    // The name of the model (and module).
    std::string model() const {
        for (const std::string& l : blif_lines(read((stem() + ".blif").c_str()))) {
            std::vector<std::string> w = words_of(l);
            if (w.size() == 2 && w[0] == ".model") return w[1];
        }
        return "";
    }
    bool sequential() const { return read((stem() + ".blif").c_str()).find(".latch ") != std::string::npos; }
};

TEST_P(Judges, YosysReadsVerilogAndBlifWithoutWarnings) {
    if (!have("yosys")) GTEST_SKIP() << "yosys is not installed: the Yosys checks are skipped";
    ASSERT_TRUE(write());
    std::string out;
    EXPECT_EQ(shell("yosys -q -e '.*' -p 'read_verilog " + stem() + ".v; check -assert'", out), 0) << out;
    EXPECT_EQ(shell("yosys -q -e '.*' -p 'read_blif -sop -wideports " + stem() + ".blif; check -assert'", out), 0)
        << out;
}

TEST_P(Judges, VerilatorLintsTheModuleClean) {
    if (!have("verilator")) GTEST_SKIP() << "verilator is not installed: the lint check is skipped";
    ASSERT_TRUE(write());
    std::string out;
    EXPECT_EQ(shell("verilator --lint-only -Wall " + stem() + ".v", out), 0) << out;
    EXPECT_EQ(out, "");
}

// The BLIF with Yosys's synthesis of the Verilog: ABC proves them
// equivalent, sequentially with the registers' start values.
TEST_P(Judges, AbcProvesBlifEqualToYosysSynthesisOfTheVerilog) {
    if (!have("yosys") || !have("berkeley-abc"))
        GTEST_SKIP() << "yosys or berkeley-abc is not installed: the equivalence check is skipped";
    ASSERT_TRUE(write());
    std::string out;
    ASSERT_EQ(shell("yosys -q -p 'read_verilog " + stem() + ".v; synth -top " + model() + "; write_blif yosys.blif'", out), 0)
        << out;
    // Yosys names the bit of a one-bit bus without its index; otherwise the
    // ports must be the same, in the same order, and ABC matches by order.
    EXPECT_EQ(ports(read((stem() + ".blif").c_str())), ports(read("yosys.blif")));
    const std::string command = sequential() ? "dsec -n" : "cec -n";
    shell("berkeley-abc -c '" + command + " " + stem() + ".blif yosys.blif'", out);
    EXPECT_NE(out.find("Networks are equivalent"), std::string::npos) << out;
}

// The BLIF against writestd's PLA of the outputs and the flip-flops' D
// inputs.  The PLA reads nodes and flip-flops as inputs, so the BLIF is
// cut the same way: every latch becomes an input (its Q) and an output (its
// D), every node an input whose table is dropped; the inputs and outputs
// are put in the PLA's order and ABC compares by order.
TEST_P(Judges, AbcProvesBlifEqualToTheWritestdPla) {
    if (!have("berkeley-abc")) GTEST_SKIP() << "berkeley-abc is not installed: the PLA check is skipped";
    ASSERT_TRUE(write());
    const std::vector<std::string> lines = blif_lines(read((stem() + ".blif").c_str()));
    std::vector<std::string> outputs, latch_d, latch_q;
    for (const std::string& l : lines) {
        std::vector<std::string> w = words_of(l);
        if (!w.empty() && w[0] == ".outputs") outputs.assign(w.begin() + 1, w.end());
        if (!w.empty() && w[0] == ".latch") {
            latch_d.push_back(w[1]);
            latch_q.push_back(w[2]);
        }
    }
    std::vector<std::string> plain;   // outputs that are no flip-flop
    for (const std::string& o : outputs)
        if (std::find(latch_q.begin(), latch_q.end(), o) == latch_q.end()) plain.push_back(o);
    std::string values;
    if (!plain.empty()) values += ", univ.outgroup";
    if (!latch_q.empty()) values += ", univ.ffgroup:d";
    if (values.empty()) GTEST_SKIP() << "the design has no output and no flip-flop";
    ASSERT_TRUE(write("writestd(2, 1" + values + ");\nwritestd(3, 2" + values + ");\n",
                      {"stream1.txt", "plain.pla", "named.pla"}));
    // The PLA's inputs from its names (continued lines start with blanks).
    std::vector<std::string> pla_inputs;
    {
        std::istringstream in(read("named.pla"));
        bool in_ilb = false;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> w = words_of(line);
            if (w.empty()) continue;
            if (w[0] == ".ilb") {
                in_ilb = true;
                w.erase(w.begin());
            } else if (!in_ilb || line[0] != ' ') {
                if (in_ilb) break;
                continue;
            }
            pla_inputs.insert(pla_inputs.end(), w.begin(), w.end());
        }
    }
    // The PLA's outputs are the values listed, each group last element first.
    std::vector<std::string> pla_outputs(plain.rbegin(), plain.rend());
    pla_outputs.insert(pla_outputs.end(), latch_d.rbegin(), latch_d.rend());
    const std::set<std::string> kept(pla_outputs.begin(), pla_outputs.end());
    std::ostringstream b;
    b << ".model cut\n.inputs";
    for (const std::string& i : pla_inputs) b << ' ' << i;
    b << "\n.outputs";
    for (const std::string& o : pla_outputs) b << ' ' << o;
    b << '\n';
    bool drop = false;
    for (const std::string& l : lines) {
        std::vector<std::string> w = words_of(l);
        if (!w.empty() && w[0][0] == '.') {
            drop = true;
            // The tables of the outputs and D inputs stay; a node's net is an
            // input of the cut.
            if (w[0] == ".names" && kept.count(w.back())) drop = false;
            if (!drop) b << l << '\n';
            continue;
        }
        if (!drop) b << l << '\n';
    }
    b << ".end\n";
    std::ofstream("cut.blif") << b.str();
    std::string out;
    shell("berkeley-abc -c 'cec -n cut.blif plain.pla'", out);
    EXPECT_NE(out.find("Networks are equivalent"), std::string::npos)
        << out << "\n" << b.str() << "\n" << read("plain.pla");
}

TEST_P(Judges, IcarusRunsTheTestBenchToPassAndAChangedValueToFail) {
    if (!have("iverilog") || !have("vvp")) GTEST_SKIP() << "iverilog is not installed: the test bench check is skipped";
    ASSERT_TRUE(write());
    std::string out;
    ASSERT_EQ(shell("iverilog -o bench " + stem() + ".v " + stem() + "_tb.v", out), 0) << out;
    EXPECT_EQ(shell("vvp -n bench", out), 0) << out;
    EXPECT_NE(out.find("PASS"), std::string::npos) << out;
    EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
    // One expected value flipped: the bench must see it.
    std::string bench = read((stem() + "_tb.v").c_str());
    std::size_t at = bench.find(" !== 1'b");
    ASSERT_NE(at, std::string::npos);
    at += 8;
    bench[at] = bench[at] == '0' ? '1' : '0';
    std::ofstream(stem() + "_tb.v") << bench;
    ASSERT_EQ(shell("iverilog -o bench " + stem() + ".v " + stem() + "_tb.v", out), 0) << out;
    EXPECT_NE(shell("vvp -n bench", out), 0) << out;
    EXPECT_NE(out.find("FAIL"), std::string::npos) << out;
}

// A wrong start value of a register is caught by the sequential check.
TEST(JudgesOwnTest, DsecSeesARegisterStartingAtOne) {
    if (!have("yosys") || !have("berkeley-abc"))
        GTEST_SKIP() << "yosys or berkeley-abc is not installed: the check is skipped";
    const std::string dir = std::filesystem::temp_directory_path() / "zarb-dsec-XXXXXX";
    std::vector<char> name(dir.begin(), dir.end());
    name.push_back('\0');
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    const std::filesystem::path d(name.data());
    std::ofstream(d / "a.blif") << ".model t\n.inputs clk x\n.outputs q\n.latch n q re clk 0\n.names x q n\n11 1\n.end\n";
    std::ofstream(d / "b.v") << "module t(input wire clk, input wire x, output reg q);\n"
                                "initial q = 1'b1;\nalways @(posedge clk) q <= x & q;\nendmodule\n";
    std::string out;
    ASSERT_EQ(shell("cd " + d.string() + " && yosys -q -p 'read_verilog b.v; synth -top t; write_blif b.blif'", out), 0)
        << out;
    shell("cd " + d.string() + " && berkeley-abc -c 'dsec a.blif b.blif'", out);
    EXPECT_EQ(out.find("Networks are equivalent"), std::string::npos) << out;
    std::filesystem::remove_all(d);
}

INSTANTIATE_TEST_SUITE_P(Designs, Judges, ::testing::ValuesIn(designs()),
                         [](const ::testing::TestParamInfo<Design>& info) { return info.param.name; });

}  // namespace
