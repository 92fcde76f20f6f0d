// The waveform file of --vcd read back by a reader of its own: a whole run
// in a child process writes it, and the file must be a well-formed Value
// Change Dump whose wires and vectors change when the simulation's events
// say, with the values that printsim prints in the same run.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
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
    std::string value;   // one character a bit, the first the most significant
    bool operator==(const Change& o) const { return time == o.time && value == o.value; }
};

struct Waveform {
    std::string timescale;
    std::vector<std::string> scopes;
    std::vector<std::string> wires;                       // references in declaration order
    std::map<std::string, std::string> ranges;            // "[3:0]" of a vector, by reference
    std::map<std::string, std::vector<Change>> changes;   // by reference

    // The value of a reference at a time: its last change up to it.
    std::string at(const std::string& ref, long time) const {
        std::string v = "?";
        auto it = changes.find(ref);
        if (it == changes.end()) return v;
        for (const Change& c : it->second)
            if (c.time <= time) v = c.value;
        return v;
    }
    // The times at which a wire becomes 1.
    std::vector<long> rising(const std::string& ref) const {
        std::vector<long> times;
        auto it = changes.find(ref);
        if (it == changes.end()) return times;
        for (const Change& c : it->second)
            if (c.value == "1") times.push_back(c.time);
        return times;
    }
};

std::ostream& operator<<(std::ostream& os, const Change& c) { return os << c.time << ":" << c.value; }

// Reads a dump of wires and vectors; the result is empty when the text is
// well formed, else it says what is wrong.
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
    std::map<std::string, std::size_t> widths;  // by reference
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
            if (!section(words) || (words.size() != 4 && words.size() != 5)) return "bad $var";
            if (words[0] != "wire") return "not a wire: " + words[3];
            const std::size_t width = std::stoul(words[1]);
            if (width < 1) return "bad width of " + words[3];
            if (width > 1 || words.size() == 5) {
                // A vector names its index range, most significant index first.
                const std::string want = "[" + std::to_string(width - 1) + ":0]";
                if (words.size() != 5 || words[4] != want) return "bad range of " + words[3];
                wave.ranges[words[3]] = words[4];
            }
            if (depth == 0) return "$var outside a scope";
            if (!ids.emplace(words[2], words[3]).second) return "identifier used twice: " + words[2];
            if (!widths.emplace(words[3], width).second) return "reference declared twice: " + words[3];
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
        } else if (std::string("01xXzZbB").find(t[0]) != std::string::npos) {
            if (time < 0) return "value change before the first time";
            const bool vector = t[0] == 'b' || t[0] == 'B';
            if (vector && i + 1 == tokens.size()) return "vector value without identifier";
            std::string value = vector ? t.substr(1) : t.substr(0, 1);
            auto it = ids.find(vector ? tokens[++i] : t.substr(1));
            if (it == ids.end()) return "undeclared identifier in " + t;
            for (char& c : value) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (std::string("01xz").find(c) == std::string::npos) return "bad value " + t;
            }
            if (value.size() != widths[it->second]) return "value of the wrong width for " + it->second;
            if (vector != (wave.ranges.count(it->second) > 0)) return "scalar and vector mixed in " + t;
            std::vector<Change>& list = wave.changes[it->second];
            if (!list.empty() && list.back().time == time) return "two values at one time for " + it->second;
            list.push_back({time, value});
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

TEST_F(VcdTest, EveryEventAtFixedDistancesWithAClockPulse) {
    // Time 0 holds the state before the first event; a values statement
    // takes 10 units, a clockff 20 with clk 1 for the first 10.  p = a
    // settles within its values statement; t toggles on each clockff; y[1]
    // = t; y[0] is don't-care where b is 0 (the check is on).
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
    const std::string text = read("wave.vcd");
    Waveform wave;
    ASSERT_EQ(read_vcd(text, wave), "");
    EXPECT_EQ(wave.scopes, std::vector<std::string>{"module design"});
    EXPECT_EQ(wave.timescale, "1ns");
    EXPECT_EQ(wave.wires, (std::vector<std::string>{"clk", "a", "b", "p", "t", "y[0]", "y[1]", "y"}));
    EXPECT_EQ(wave.ranges["y"], "[1:0]");
    using C = std::vector<Change>;
    EXPECT_EQ(wave.changes["clk"], (C{{0, "0"}, {20, "1"}, {30, "0"}, {50, "1"}, {60, "0"}}));
    EXPECT_EQ(wave.changes["a"], (C{{0, "0"}, {10, "1"}}));
    EXPECT_EQ(wave.changes["b"], (C{{0, "0"}, {10, "1"}, {40, "0"}}));
    EXPECT_EQ(wave.changes["p"], (C{{0, "0"}, {10, "1"}}));
    EXPECT_EQ(wave.changes["t"], (C{{0, "0"}, {20, "1"}, {50, "0"}}));
    EXPECT_EQ(wave.changes["y[0]"], (C{{0, "x"}, {10, "1"}, {40, "x"}}));
    EXPECT_EQ(wave.changes["y[1]"], (C{{0, "0"}, {20, "1"}, {50, "0"}}));
    EXPECT_EQ(wave.changes["y"], (C{{0, "0x"}, {10, "01"}, {20, "11"}, {40, "1x"}, {50, "0x"}}));
    // The last slot ends at 70: the dump's last time mark.
    EXPECT_EQ(text.substr(text.rfind('#')), "#70\n");
}

TEST_F(VcdTest, VectorsReadAsPrintsimPrintsThemAtEveryClock) {
    // A 3-bit counter with an enable input; after every clockff printsim
    // prints the state group and a group of outputs in the same run.  At
    // every rising edge of clk the vectors hold exactly those bits, and
    // each bit is the element wire of the same index.
    const char* design =
        "inp en;\n"
        "ff c[3];\n"
        "out lo, hi;\n"
        "group both = [lo, hi];\n"
        "int k;\n"
        ".switch (c) {\n"
        "  case 0: .if (en) jump 1; .else stay;\n"
        "  case 1: jump 2;  case 2: jump 3;  case 3: jump 4;\n"
        "  case 4: jump 5;  case 5: jump 6;  case 6: jump 7;  case 7: jump 0;\n"
        "}\n"
        "lo = c[0] & !c[2];\n"
        "hi = c[2];\n"
        "for (k = 1, 10) {\n"
        "  values(en = k != 3);\n"
        "  clockff();\n"
        "  printsim(c, both);\n"
        "}\n"
        "end;\n";
    ASSERT_EQ(run(design, {"sim.txt", "--vcd=wave.vcd"}), 0) << read("list.txt");
    Waveform wave;
    ASSERT_EQ(read_vcd(read("wave.vcd"), wave), "");
    EXPECT_EQ(wave.ranges["c"], "[2:0]");
    EXPECT_EQ(wave.ranges["both"], "[1:0]");
    // printsim lines: "s(c) = @101B @5H @5", then "s(both) = @10B ...".
    std::map<std::string, std::vector<std::string>> printed;
    std::istringstream lines(read("sim.txt"));
    for (std::string line; std::getline(lines, line);) {
        auto open = line.find("s("), close = line.find(") = @"), bits_end = line.find("B ");
        if (open != 0 || close == std::string::npos || bits_end == std::string::npos) continue;
        printed[line.substr(2, close - 2)].push_back(line.substr(close + 5, bits_end - close - 5));
    }
    const std::vector<long> edges = wave.rising("clk");
    ASSERT_EQ(edges.size(), 10u);
    ASSERT_EQ(printed["c"].size(), 10u);
    ASSERT_EQ(printed["both"].size(), 10u);
    std::set<std::string> states;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        EXPECT_EQ(wave.at("c", edges[k]), printed["c"][k]) << "clock " << k + 1;
        EXPECT_EQ(wave.at("both", edges[k]), printed["both"][k]) << "clock " << k + 1;
        const std::string c = wave.at("c", edges[k]);
        for (int bit = 0; bit < 3; ++bit)
            EXPECT_EQ(wave.at("c[" + std::to_string(bit) + "]", edges[k]), c.substr(2 - bit, 1));
        states.insert(c);
        if (k > 0) {
            EXPECT_EQ(edges[k] - edges[k - 1], 30) << "a values statement and a clockff";
        }
    }
    // The enable held the counter once: 9 steps from 0 pass through every state.
    EXPECT_EQ(states.size(), 8u);
}

TEST_F(VcdTest, GtkwaveReadsTheSameWiresVectorsAndValues) {
    // GTKWave's own reader judges the file: vcd2fst converts it to GTKWave's
    // format and fst2vcd writes it back, and every change of every wire and
    // vector must come back as written.
    if (std::system("command -v vcd2fst >/dev/null 2>&1 && command -v fst2vcd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "vcd2fst and fst2vcd (Debian package gtkwave) are not installed";
    const char* design =
        "inp car;\n"
        "ff st[2];\n"
        "out green, red;\n"
        "group lights = [red, green];\n"
        "int k;\n"
        ".switch (st) {\n"
        "  case 0: .if (car) jump 1; .else stay;\n"
        "  case 1: jump 2;  case 2: .if (car) stay; .else jump 3;  case 3: jump 0;\n"
        "}\n"
        "green = st == 2 @ 0;\n"
        "red = !green;\n"
        "setparam check_sim_dc yes;\n"
        "for (k = 1, 6) { values(car = k >= 2 & k <= 4); clockff(); }\n"
        "end;\n";
    ASSERT_EQ(run(design, {"--vcd", "wave.vcd"}), 0) << read("list.txt");
    ASSERT_EQ(std::system("vcd2fst wave.vcd wave.fst >/dev/null 2>&1 && fst2vcd wave.fst >back.vcd 2>/dev/null"), 0);
    Waveform ours, theirs;
    ASSERT_EQ(read_vcd(read("wave.vcd"), ours), "");
    ASSERT_EQ(read_vcd(read("back.vcd"), theirs), "") << read("back.vcd");
    EXPECT_EQ(std::set<std::string>(theirs.wires.begin(), theirs.wires.end()),
              std::set<std::string>(ours.wires.begin(), ours.wires.end()));
    EXPECT_EQ(theirs.ranges, ours.ranges);
    EXPECT_EQ(theirs.changes, ours.changes);
    EXPECT_EQ(ours.rising("clk").size(), 6u);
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
    ASSERT_EQ(wave.wires.size(), 203u);   // clk, the elements, y and the vector i
    EXPECT_EQ(wave.wires[1], "i_0");
    EXPECT_EQ(wave.wires[200], "i_199");
    EXPECT_EQ(wave.changes["i_199"], (std::vector<Change>{{0, "0"}, {10, "1"}}));
    EXPECT_EQ(wave.changes["y"], (std::vector<Change>{{0, "0"}, {10, "1"}}));
    EXPECT_EQ(wave.ranges["i"], "[199:0]");
    EXPECT_EQ(wave.at("i", 10), "1" + std::string(199, '0'));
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
        {head + "#0 b1 !", "scalar and vector mixed in b1"},
        {"$scope module m $end $var wire 2 ! v [1:0] $end $upscope $end $enddefinitions $end #0 b1 !",
         "value of the wrong width for v"},
        {"$scope module m $end $var wire 2 ! v [0:1] $end $upscope $end $enddefinitions $end #0 b10 !",
         "bad range of v"},
        {"$scope module m $end $var wire 2 ! v [1:0] $end $upscope $end $enddefinitions $end #0 b1q !",
         "bad value b1q"},
    };
    for (const auto& [text, error] : rows) {
        Waveform wave;
        EXPECT_EQ(read_vcd(text, wave), error) << text;
    }
}

}  // namespace
