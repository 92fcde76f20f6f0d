// The design view read after whole runs of both passes, in this process:
// names, order, numbers, buses, attributes and the covers of functions.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/run.h"
#include "design/design.h"
#include "driver/run.h"
#include "temp_dir.h"

// Each run here starts the pools afresh, as a run of zarb starts them once:
// what an earlier run of this process left in its pools is no leak of the
// code under test.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using design::Cube;
using design::Design;
using design::Kind;
using design::Variable;

// Runs both passes of zarb on a small source text and checks the design view built from what they
// leave behind. Covers are turned into strings over variable numbers, so a test can compare them
// with what one would write by hand.
class DesignTest : public TempDirTest {
protected:
    // Writes the source under the given name, runs the passes on it and returns the view. It calls
    // run_passes rather than driver::run, which ends the process, so the state is still there for
    // build_design to read.
    Design run(const std::string& name, const std::string& source) {
        std::ofstream(name) << source;
        std::vector<std::string> args = {"zarb", name};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must stay alive and unchanged until
        // the passes return.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The source of an earlier run of this process is still open.
        if (base::source_file) std::fclose(base::source_file);
        // Cleared along with the close, so that the pointer to the closed file is not used again.
        base::source_file = nullptr;
        driver::run_passes(static_cast<int>(args.size()), argv.data());
        std::fflush(stdout);
        return design::build_design();
    }
    // The reference points into d.variables, so d must outlive it. An unknown name records a
    // failure but does not stop the test.
    static const Variable& find(const Design& d, const std::string& name) {
        for (const Variable& v : d.variables)
            if (v.name == name) return v;
        ADD_FAILURE() << "no variable " << name;
        // Static, so that the reference returned for an unknown name stays valid after the call.
        static Variable none;
        return none;
    }
    // A cube as text over the variable numbers: "0 !2" is var 0 and not var 2.
    static std::string text(const Cube& c, int num_vars) {
        std::string s;
        // Variables the cube does not depend on are skipped, so a cube without literals gives the
        // empty string.
        for (int k = 0; k < num_vars; ++k)
            if (c.has(k)) s += (s.empty() ? "" : " ") + std::string(c.positive(k) ? "" : "!") + std::to_string(k);
        return s;
    }
    // Keeps the order of the cubes, so comparing with a list checks their order and number too.
    static std::vector<std::string> text(const design::Cover& cover, int num_vars) {
        std::vector<std::string> out;
        for (const Cube& c : cover) out.push_back(text(c, num_vars));
        return out;
    }
};

// Inputs, nodes and flip-flops share one numbering in declaration order. Outputs take no number,
// so y does not use one up and n, declared after it, gets 2. That leaves six numbers for eight
// variables.
TEST_F(DesignTest, VariablesInDeclarationOrderWithNumbersBusesAndNames) {
    Design d = run("7seg.src",
                   "inp a[2];\nout y;\nnode n;\ninp b;\nff q[2];\nout u;\n"
                   "y = a[0] & !b;\nn = a[0] | a[1];\nq[1]:d = n;\nend;\n");
    EXPECT_EQ(d.source_name, "7seg");
    EXPECT_EQ(d.num_vars, 6);
    EXPECT_EQ(d.words, 1);
    struct Expect {
        const char* name;
        Kind kind;
        const char* base;
        int index, number;
        const char* function_name;
        bool assigned;
    };
    // An index of -1 marks a name that is not a bus element. Inputs have no function name, while
    // q[0] has one although nothing is assigned to it.
    const Expect expect[] = {
        {"a[0]", Kind::Input, "a", 0, 0, "", false},
        {"a[1]", Kind::Input, "a", 1, 1, "", false},
        {"y", Kind::Output, "y", -1, -1, "y", true},
        {"n", Kind::Node, "n", -1, 2, "n", true},
        {"b", Kind::Input, "b", -1, 3, "", false},
        {"q[0]", Kind::FlipFlop, "q", 0, 4, "q[0]:D", false},
        {"q[1]", Kind::FlipFlop, "q", 1, 5, "q[1]:D", true},
        {"u", Kind::Output, "u", -1, -1, "u", false},
    };
    // The loop indexes expect by the position in d.variables, so a differing size has to stop the
    // test here.
    ASSERT_EQ(d.variables.size(), std::size(expect));
    for (std::size_t i = 0; i < d.variables.size(); ++i) {
        const Variable& v = d.variables[i];
        SCOPED_TRACE(expect[i].name);
        EXPECT_EQ(v.name, expect[i].name);
        EXPECT_EQ(v.kind, expect[i].kind);
        EXPECT_EQ(v.base, expect[i].base);
        EXPECT_EQ(v.index, expect[i].index);
        EXPECT_EQ(v.number, expect[i].number);
        EXPECT_EQ(v.function_name, expect[i].function_name);
        EXPECT_EQ(v.assigned, expect[i].assigned);
        // by_number maps a number back to a position in variables: b has number 3 but position 4.
        // Outputs hold -1, which is no valid index.
        if (v.number >= 0) {
            EXPECT_EQ(d.by_number[static_cast<std::size_t>(v.number)], static_cast<int>(i));
        }
    }
    EXPECT_EQ(text(find(d, "y").function.cover, d.num_vars), (std::vector<std::string>{"0 !3"}));
    EXPECT_EQ(find(d, "y").function.support, (std::vector<int>{0, 3}));
    // Only the number of cubes is checked, so their order is left open.
    EXPECT_EQ(text(find(d, "n").function.cover, d.num_vars).size(), 2u);
    // The 2 is node n itself; its function a[0] | a[1] is not substituted into the flip-flop's.
    EXPECT_EQ(text(find(d, "q[1]").function.cover, d.num_vars), (std::vector<std::string>{"2"}));
    // Never assigned: all don't-care, no cube on either side.
    const design::Function& u = find(d, "u").function;
    EXPECT_TRUE(u.has_dc);
    EXPECT_TRUE(u.cover.empty());
    EXPECT_TRUE(u.off.empty());
}

TEST_F(DesignTest, DontCareNegativePolarityAndMinimization) {
    Design d = run("f.src",
                   "inp a, b, c;\nout z, w, m, k;\n"
                   ".if (a) z = b;\n"
                   "w = a & b | c;\n"
                   "m = a & b | a & !b;\nminimize(m);\n"
                   "k = a | b | c;\n"
                   "setparam default_polarity \"neg\";\nend;\n");
    const design::Function& z = find(d, "z").function;
    // Nothing is assigned to z where a is 0, so those points are don't-care: the ON-set is a & b,
    // the OFF-set a & !b. z stays positive despite the neg parameter, while the completely
    // specified k and w turn negative.
    EXPECT_TRUE(z.has_dc);
    EXPECT_FALSE(z.negative);
    EXPECT_EQ(text(z.cover, 3), (std::vector<std::string>{"0 1"}));
    EXPECT_EQ(text(z.off, 3), (std::vector<std::string>{"0 !1"}));
    EXPECT_EQ(z.support, (std::vector<int>{0, 1}));
    // In negative polarity the cover is the OFF-set, as print shows it.
    const design::Function& k = find(d, "k").function;
    EXPECT_TRUE(k.negative);
    EXPECT_FALSE(k.has_dc);
    // a | b | c is 0 only where all three are 0, hence a single cube.
    EXPECT_EQ(text(k.cover, 3), (std::vector<std::string>{"!0 !1 !2"}));
    const design::Function& m = find(d, "m").function;
    EXPECT_TRUE(m.minimized);
    EXPECT_FALSE(find(d, "w").function.minimized);
    // The complement of the OFF cover of w is w itself at every point.
    const design::Function& w = find(d, "w").function;
    EXPECT_TRUE(w.negative);
    // Bits 0, 1 and 2 of p are a, b and c. For p = 3 w is 1, so its OFF cover must not contain the
    // point; for p = 1 w is 0 and it must.
    for (unsigned p = 0; p < 8; ++p) {
        bool on = ((p & 1) && (p & 2)) || (p & 4);
        EXPECT_EQ(!design::cover_contains(w.cover, {p}), on) << p;
    }
}

TEST_F(DesignTest, AttributesAndWhetherADeclarationSharesThem) {
    Design d = run("a.src",
                   "input_attrib pin %n;\ninput_attrib kind fast slow;\nnode_attrib w %v;\n"
                   "inp (pin = 3) c[2];\ninp (pin = 5, kind = slow) e;\ninp (pin = 7) f, g;\n"
                   "group h = [c[0], e];\n"
                   "node (w = h) na, nb;\nend;\n");
    const Variable& c0 = find(d, "c[0]");
    // Stops the test before the lines below dereference a null pointer.
    ASSERT_NE(c0.attribute("pin"), nullptr);
    EXPECT_EQ(c0.attribute("pin")->value, 3);
    EXPECT_EQ(c0.attribute("pin")->type, design::AttrType::Number);
    // One pin = 3 was given for the whole bus c[2], so both elements share it. The same holds for
    // f and g, named in one declaration, but not for e, declared alone.
    EXPECT_TRUE(c0.attribute("pin")->shared);
    EXPECT_TRUE(find(d, "c[1]").attribute("pin")->shared);
    const Variable& e = find(d, "e");
    EXPECT_EQ(e.attribute("pin")->value, 5);
    EXPECT_FALSE(e.attribute("pin")->shared);
    EXPECT_EQ(e.attribute("kind")->text, "slow");
    // The value is the position in the declared list "fast slow", counted from 0.
    EXPECT_EQ(e.attribute("kind")->value, 1);
    EXPECT_EQ(e.attribute("absent"), nullptr);
    EXPECT_TRUE(find(d, "f").attribute("pin")->shared);
    EXPECT_TRUE(find(d, "g").attribute("pin")->shared);
    // A %v attribute bound to a group gives each node its own element.
    EXPECT_EQ(find(d, "na").attribute("w")->text, "c[0]");
    EXPECT_EQ(find(d, "nb").attribute("w")->text, "e");
    // na and nb come from one declaration, yet nothing is shared, because each holds a different
    // element of h.
    EXPECT_FALSE(find(d, "na").attribute("w")->shared);
    EXPECT_FALSE(find(d, "nb").attribute("w")->shared);
}

// The values statement is the dividing line: y is assigned before it and z after it.
TEST_F(DesignTest, AssignmentsAfterTheSimulationBeganAreMarked) {
    Design d = run("s.src",
                   "inp a;\nout y, z, w;\nnode n;\n"
                   "y = a;\nn = !a;\nvalues(a = 1);\n"
                   "z = a;\nminimize(n);\nend;\n");
    EXPECT_TRUE(find(d, "y").assigned);
    EXPECT_FALSE(find(d, "y").assigned_after_simulation);
    EXPECT_TRUE(find(d, "z").assigned_after_simulation);
    // n was first assigned before values, but minimize(n) comes after it and counts as an
    // assignment too.
    EXPECT_TRUE(find(d, "n").assigned_after_simulation);
    EXPECT_FALSE(find(d, "w").assigned);
    // A variable that is never assigned carries neither mark.
    EXPECT_FALSE(find(d, "w").assigned_after_simulation);
}

}  // namespace
