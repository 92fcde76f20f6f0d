// The waveform file of --vcd read back by a reader of its own: a whole run
// in a child process writes it, and the file must be a well-formed Value
// Change Dump whose wires change exactly when the simulation's steps say.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "child_run.h"

namespace {

// ---- A small reader of the Value Change Dump format (IEEE 1364) ----

struct Change {
    long time;
    char value;
    bool operator==(const Change& o) const { return time == o.time && value == o.value; }
};

struct Waveform {
    std::string timescale;
    std::vector<std::string> scopes;
    std::vector<std::string> wires;                       // references in declaration order
    std::map<std::string, std::vector<Change>> changes;   // by reference
};

std::ostream& operator<<(std::ostream& os, const Change& c) { return os << c.time << ":" << c.value; }

// Reads a dump of scalar wires; the result is empty when the text is well
// formed, else it says what is wrong.
std::string read_vcd(const std::string& text, Waveform& wave) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    std::size_t i = 0;
    // Words of a section up to its $end.
    auto section = [&](std::vector<std::string>& words) {
        words.clear();
        for (++i; i < tokens.size() && tokens[i] != "$end"; ++i) words.push_back(tokens[i]);
        if (i == tokens.size()) return false;
        ++i;
        return true;
    };
    std::map<std::string, std::string> ids;   // identifier code -> reference
    int depth = 0;
    bool definitions_done = false;
    std::vector<std::string> words;
    while (i < tokens.size() && !definitions_done) {
        const std::string& k = tokens[i];
        if (k == "$comment" || k == "$date" || k == "$version") {
            if (!section(words)) return k + " without $end";
        } else if (k == "$timescale") {
            if (!section(words)) return "$timescale without $end";
            for (const std::string& w : words) wave.timescale += w;
        } else if (k == "$scope") {
            if (!section(words) || words.size() != 2) return "bad $scope";
            wave.scopes.push_back(words[0] + " " + words[1]);
            ++depth;
        } else if (k == "$upscope") {
            if (!section(words) || !words.empty() || --depth < 0) return "bad $upscope";
        } else if (k == "$var") {
            if (!section(words) || words.size() != 4) return "bad $var";
            if (words[0] != "wire" || words[1] != "1") return "not a 1-bit wire: " + words[3];
            if (depth == 0) return "$var outside a scope";
            if (!ids.emplace(words[2], words[3]).second) return "identifier used twice: " + words[2];
            for (char c : words[2])
                if (c < '!' || c > '~') return "bad identifier code";
            wave.wires.push_back(words[3]);
        } else if (k == "$enddefinitions") {
            if (!section(words) || !words.empty()) return "bad $enddefinitions";
            definitions_done = true;
        } else {
            return "unknown header word " + k;
        }
    }
    if (!definitions_done) return "no $enddefinitions";
    if (depth != 0) return "scopes not closed";
    long time = -1;
    for (; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t[0] == '#') {
            long next = std::stol(t.substr(1));
            if (next <= time) return "time does not advance at " + t;
            time = next;
        } else if (t == "$dumpvars" || t == "$end") {
        } else if (std::string("01xXzZ").find(t[0]) != std::string::npos) {
            if (time < 0) return "value change before the first time";
            auto it = ids.find(t.substr(1));
            if (it == ids.end()) return "undeclared identifier in " + t;
            std::vector<Change>& list = wave.changes[it->second];
            if (!list.empty() && list.back().time == time) return "two values at one time for " + it->second;
            list.push_back({time, static_cast<char>(std::tolower(static_cast<unsigned char>(t[0])))});
        } else {
            return "unexpected " + t;
        }
    }
    for (const std::string& w : wave.wires)
        if (wave.changes[w].empty() || wave.changes[w].front().time != 0) return "no value at time 0 for " + w;
    return "";
}

// ---- Running a design ----

class VcdTest : public ChildRunTest {
protected:
    // Runs zarb on the design with a list file and the further arguments.
    static int run(const std::string& design, std::vector<std::string> args) {
        std::ofstream("design.src") << design;
        args.insert(args.begin(), {"zarb", "design.src", "-Llist.txt"});
        return run_child(std::move(args));
    }
};

TEST_F(VcdTest, EveryStepOfNodesFlipFlopsAndOutputs) {
    // p follows a one step later; t toggles on each clockff; y[1] = t is
    // evaluated (the check is on) one step after t changes; y[0] is
    // don't-care where b is 0.
    const char* design =
        "inp a, b;\n"
        "node p;\n"
        "ff t;\n"
        "out y[2];\n"
        "p = a;\n"
        "t:d = !t;\n"
        ".if (b) y[0] = p;\n"
        "y[1] = t;\n"
        "setparam check_sim_dc yes;\n"
        "values(a = 1, b = 1);\n"
        "clockff();\n"
        "values(b = 0);\n"
        "clockff();\n"
        "end;\n";
    EXPECT_EQ(run(design, {"--vcd", "wave.vcd"}), 1) << read("list.txt");
    Waveform wave;
    ASSERT_EQ(read_vcd(read("wave.vcd"), wave), "");
    EXPECT_EQ(wave.scopes, std::vector<std::string>{"module design"});
    EXPECT_EQ(wave.timescale, "1ns");
    EXPECT_EQ(wave.wires, (std::vector<std::string>{"a", "b", "p", "t", "y[0]", "y[1]"}));
    using C = std::vector<Change>;
    EXPECT_EQ(wave.changes["a"], (C{{0, '1'}}));
    EXPECT_EQ(wave.changes["b"], (C{{0, '1'}, {4, '0'}}));
    EXPECT_EQ(wave.changes["p"], (C{{0, '0'}, {1, '1'}}));
    EXPECT_EQ(wave.changes["t"], (C{{0, '0'}, {3, '1'}, {6, '0'}}));
    EXPECT_EQ(wave.changes["y[0]"], (C{{0, 'x'}, {1, '0'}, {2, '1'}, {5, 'x'}}));
    EXPECT_EQ(wave.changes["y[1]"], (C{{0, '0'}, {4, '1'}, {7, '0'}}));
}

TEST_F(VcdTest, NamesFollowTheIndexSettingsAndManyWiresGetDistinctCodes) {
    // 200 inputs need two-character identifier codes; the names are taken
    // when the first step is recorded, with the settings in force then.
    std::string design =
        "inp i[200];\n"
        "out y;\n"
        "y = i[199];\n"
        "setparam name_index_prefix \"_\";\n"
        "setparam name_index_suffix \"\";\n"
        "values(i[199] = 1);\n"
        "end;\n";
    EXPECT_EQ(run(design, {"--vcd=wave.vcd"}), 0) << read("list.txt");
    Waveform wave;
    ASSERT_EQ(read_vcd(read("wave.vcd"), wave), "");
    ASSERT_EQ(wave.wires.size(), 201u);
    EXPECT_EQ(wave.wires[0], "i_0");
    EXPECT_EQ(wave.wires[199], "i_199");
    EXPECT_EQ(wave.changes["i_199"], (std::vector<Change>{{0, '1'}}));
    EXPECT_EQ(wave.changes["y"], (std::vector<Change>{{0, '1'}}));
}

TEST_F(VcdTest, ReaderRefusesBrokenFiles) {
    // The reader finds what the tests above rely on it to find.
    const std::string head = "$scope module m $end $var wire 1 ! a $end $upscope $end $enddefinitions $end\n";
    const std::pair<std::string, std::string> rows[] = {
        {head + "#0 1!", ""},
        {head + "#0 1! #0 0!", "time does not advance at #0"},
        {head + "1!", "value change before the first time"},
        {head + "#0 1\"", "undeclared identifier in 1\""},
        {head + "#1 1!", "no value at time 0 for a"},
        {"$var wire 1 ! a $end $enddefinitions $end #0 1!", "$var outside a scope"},
        {"$scope module m $end $enddefinitions $end", "scopes not closed"},
    };
    for (const auto& [text, error] : rows) {
        Waveform wave;
        EXPECT_EQ(read_vcd(text, wave), error) << text;
    }
}

}  // namespace
