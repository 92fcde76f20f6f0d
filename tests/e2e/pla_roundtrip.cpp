// Every PLA of tests/data/pla is read by readpla through -D and written back
// by writepla; the written file must describe the same functions: per
// output the same ON-set, OFF-set and don't-care set.  Two checkers judge:
// one of this file, which knows nothing of zarb's code, and berkeley-abc's
// equivalence check where it is installed (it reads don't-cares as ordinary
// values, so it only judges files without "-" in an output column).
//
// usage: pla_roundtrip ZARB DATA-DIR [gtest options]
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string zarb_path;
fs::path data_dir;

// ---- An independent reading of PLA text ----

constexpr int MAX_INPUTS = 256;
constexpr int CUBE_WORDS = MAX_INPUTS / 64;

// A product term over the inputs: care and value bits, input variable v
// being the v-th input character of a line.
struct Cube {
    std::array<std::uint64_t, CUBE_WORDS> care{};
    std::array<std::uint64_t, CUBE_WORDS> value{};

    bool has(int v) const { return (care[v / 64] >> (v % 64)) & 1u; }
    bool positive(int v) const { return (value[v / 64] >> (v % 64)) & 1u; }
    void set(int v, bool positive_literal) {
        care[v / 64] |= std::uint64_t{1} << (v % 64);
        if (positive_literal) value[v / 64] |= std::uint64_t{1} << (v % 64);
    }
    void drop(int v) {
        care[v / 64] &= ~(std::uint64_t{1} << (v % 64));
        value[v / 64] &= ~(std::uint64_t{1} << (v % 64));
    }
    bool universal() const {
        return std::all_of(care.begin(), care.end(), [](std::uint64_t w) { return w == 0; });
    }
    int literals() const {
        int n = 0;
        for (std::uint64_t w : care) n += __builtin_popcountll(w);
        return n;
    }
};

bool intersect(const Cube& a, const Cube& b) {
    for (int w = 0; w < CUBE_WORDS; ++w)
        if ((a.value[w] ^ b.value[w]) & a.care[w] & b.care[w]) return false;
    return true;
}

using Cover = std::vector<Cube>;

struct Pla {
    int ni = -1;
    int no = -1;
    std::string type = "fd";
    std::vector<Cover> on, off, dc;   // per output character, left to right
};

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads the first block of a PLA; false with a note when it is not one.
bool parse_pla(const std::string& text, Pla& pla, std::string& note) {
    std::istringstream in(text);
    std::string line;
    int names_left = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (names_left > 0) {
            names_left -= 1;
            for (std::string w; words >> w;) names_left -= 1;
            continue;
        }
        if (first == ".i") {
            words >> pla.ni;
        } else if (first == ".o") {
            words >> pla.no;
            pla.on.assign(static_cast<std::size_t>(std::max(pla.no, 0)), {});
            pla.off = pla.dc = pla.on;
        } else if (first == ".type") {
            words >> pla.type;
        } else if (first == ".ilb" || first == ".ob") {
            names_left = (first == ".ilb" ? pla.ni : pla.no);
            for (std::string w; words >> w;) names_left -= 1;
        } else if (first == ".e" || first == ".end") {
            break;
        } else if (first[0] == '.') {
            continue;
        } else {
            if (pla.ni < 0 || pla.no < 0 || pla.ni > MAX_INPUTS) {
                note = "term line before .i and .o";
                return false;
            }
            std::string chars;
            for (char c : line)
                if (c != ' ' && c != '\t' && c != '\r') chars += c;
            if (static_cast<int>(chars.size()) != pla.ni + pla.no) {
                note = "term line of the wrong length: " + line;
                return false;
            }
            Cube c;
            for (int v = 0; v < pla.ni; ++v)
                if (chars[v] == '0' || chars[v] == '1') c.set(v, chars[v] == '1');
            for (int k = 0; k < pla.no; ++k) {
                char m = chars[pla.ni + k];
                if (m == '1' || m == '4') pla.on[k].push_back(c);
                if (m == '0' && (pla.type == "fr" || pla.type == "fdr")) pla.off[k].push_back(c);
                if ((m == '-' || m == '2') && (pla.type == "fd" || pla.type == "fdr")) pla.dc[k].push_back(c);
            }
        }
    }
    if (pla.ni < 0 || pla.no < 0) {
        note = "no .i or .o";
        return false;
    }
    return true;
}

// ---- Tautology and containment ----

// Truth table of a cover over at most 12 variables (the listed ones).
bool tautology_by_table(const Cover& f, const std::vector<int>& vars) {
    const int k = static_cast<int>(vars.size());
    const std::size_t bits = std::size_t{1} << k;
    const std::size_t words = (bits + 63) / 64;
    std::vector<std::uint64_t> table(words, 0);
    static const std::uint64_t low[6] = {0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
                                         0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
    for (const Cube& c : f) {
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t m = bits < 64 ? (std::uint64_t{1} << bits) - 1 : ~std::uint64_t{0};
            for (int j = 0; j < k && m; ++j) {
                int v = vars[static_cast<std::size_t>(j)];
                if (!c.has(v)) continue;
                std::uint64_t lit = j < 6 ? low[j] : (((w >> (j - 6)) & 1u) ? ~std::uint64_t{0} : 0);
                m &= c.positive(v) ? lit : ~lit;
            }
            table[w] |= m;
        }
    }
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t full = bits < 64 ? (std::uint64_t{1} << bits) - 1 : ~std::uint64_t{0};
        if (table[w] != full) return false;
    }
    return true;
}

Cover cofactor(const Cover& f, int v, bool positive_literal) {
    Cover r;
    for (const Cube& c : f) {
        if (c.has(v) && c.positive(v) != positive_literal) continue;
        r.push_back(c);
        r.back().drop(v);
    }
    return r;
}

// Shannon expansion on the most binate variable; a cover that is unate in
// every variable is a tautology only with the universal cube.
bool tautology(const Cover& f, int n) {
    if (f.empty()) return false;
    double volume = 0;
    for (const Cube& c : f) {
        if (c.universal()) return true;
        volume += std::ldexp(1.0, -c.literals());
    }
    if (volume < 1.0) return false;
    std::vector<int> pos(static_cast<std::size_t>(n), 0), neg(static_cast<std::size_t>(n), 0);
    std::vector<int> vars;
    for (const Cube& c : f)
        for (int v = 0; v < n; ++v)
            if (c.has(v)) ++(c.positive(v) ? pos : neg)[static_cast<std::size_t>(v)];
    int best = -1, best_score = 0;
    for (int v = 0; v < n; ++v) {
        std::size_t i = static_cast<std::size_t>(v);
        if (pos[i] + neg[i]) vars.push_back(v);
        int score = std::min(pos[i], neg[i]);
        if (score > best_score) {
            best_score = score;
            best = v;
        }
    }
    if (best < 0) return false;
    if (vars.size() <= 12) return tautology_by_table(f, vars);
    return tautology(cofactor(f, best, true), n) && tautology(cofactor(f, best, false), n);
}

// The part of a cover inside cube c, as a cover over the other variables.
Cover restrict_to(const Cover& f, const Cube& c, int n) {
    Cover r;
    for (const Cube& d : f) {
        if (!intersect(c, d)) continue;
        Cube e = d;
        for (int v = 0; v < n; ++v)
            if (c.has(v)) e.drop(v);
        r.push_back(e);
    }
    return r;
}

bool contained(const Cube& c, const Cover& f, int n) { return tautology(restrict_to(f, c, n), n); }

Cover join(const Cover& a, const Cover& b) {
    Cover r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

// The written file (type f or fr, no don't-care terms of its own) against
// the original (type fd): ON = on - dc, OFF = not (on + dc).  Returns an
// empty text when every output agrees.
std::string compare(const Pla& original, const Pla& written) {
    if (original.type != "fd") return "original is not of type fd";
    if (written.type != "f" && written.type != "fr") return "written type is " + written.type;
    if (written.ni != original.ni || written.no != original.no) return "sizes differ";
    const int n = original.ni;
    for (int k = 0; k < original.no; ++k) {
        const Cover& on_a = original.on[k];
        const Cover& dc_a = original.dc[k];
        const Cover& on_b = written.on[k];
        const std::string where = "output character " + std::to_string(k) + ": ";
        for (const Cube& c : on_b) {
            if (!contained(c, on_a, n)) return where + "written ON-set term outside the original ON-set";
            for (const Cube& d : dc_a)
                if (intersect(c, d)) return where + "written ON-set term meets the don't-care set";
        }
        Cover on_b_dc = join(on_b, dc_a);
        for (const Cube& c : on_a)
            if (!contained(c, on_b_dc, n)) return where + "original ON-set point missing";
        Cover care_a = join(on_a, dc_a);
        if (written.type == "fr") {
            for (const Cube& c : written.off[k])
                for (const Cube& d : care_a)
                    if (intersect(c, d)) return where + "written OFF-set meets the ON-set or don't-care set";
            if (!tautology(join(care_a, written.off[k]), n)) return where + "original OFF-set point missing";
        } else {
            for (const Cube& d : dc_a)
                if (!contained(d, on_b, n)) return where + "don't-care points written as OFF-set";
        }
    }
    return "";
}

// ---- Running the programs ----

// Runs a command in dir with its output to files there; returns the exit
// status, or -1 when it did not end normally.
int run_in(const fs::path& dir, const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (!std::freopen("/dev/null", "r", stdin) || !std::freopen("stdout.txt", "w", stdout) ||
            !std::freopen("stderr.txt", "w", stderr))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int st = 0;
    if (waitpid(pid, &st, 0) < 0 || !WIFEXITED(st)) return -1;
    return WEXITSTATUS(st);
}

bool on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && access((fs::path(d) / name).c_str(), X_OK) == 0) return true;
    return false;
}

bool dc_in_outputs(const Pla& p) {
    return std::any_of(p.dc.begin(), p.dc.end(), [](const Cover& c) { return !c.empty(); });
}

std::vector<std::string> data_files() {
    std::vector<std::string> names;
    if (data_dir.empty() || !fs::is_directory(data_dir)) return names;
    for (const auto& e : fs::directory_iterator(data_dir))
        if (e.path().extension() == ".pla") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One round trip in a fresh directory: the original, the design, and the
// file that writepla left.
class RoundTrip : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zarb-pla-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::string text = read_text(data_dir / (GetParam() + ".pla"));
        std::string note;
        ASSERT_TRUE(parse_pla(text, original_, note)) << note;
        std::ofstream(dir_ / "orig.pla", std::ios::binary) << text;
        std::ofstream(dir_ / "design.src") << "inp x[" << original_.ni << "];\n"
                                           << "bool o[];\nint n;\n"
                                           << "n = readpla(1, x, o);\n"
                                           << "writepla(1, x, o);\n"
                                           << "end;\n";
        int status = run_in(dir_, {zarb_path, "design.src", "out.pla", "-Dorig.pla"});
        ASSERT_EQ(status, 0) << read_text(dir_ / "stdout.txt") << read_text(dir_ / "stderr.txt");
        ASSERT_EQ(read_text(dir_ / "stdout.txt"), "\n");
        ASSERT_TRUE(parse_pla(read_text(dir_ / "out.pla"), written_, note)) << note;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    Pla original_;
    Pla written_;
};

TEST_P(RoundTrip, SameFunctionsPerOutput) {
    EXPECT_EQ(compare(original_, written_), "");
    // A file without don't-cares comes back completely specified.
    EXPECT_EQ(written_.type, dc_in_outputs(original_) ? "fr" : "f");
}

TEST_P(RoundTrip, EquivalentForBerkeleyAbc) {
    if (dc_in_outputs(original_)) GTEST_SKIP() << "don't-cares in the outputs: the equivalence check cannot judge";
    if (!on_path("berkeley-abc"))
        GTEST_SKIP() << "berkeley-abc is not installed: the independent equivalence check is skipped";
    int status = run_in(dir_, {"berkeley-abc", "-c", "cec -n orig.pla out.pla"});
    std::string said = read_text(dir_ / "stdout.txt");
    EXPECT_EQ(status, 0);
    EXPECT_NE(said.find("Networks are equivalent"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, RoundTrip, ::testing::ValuesIn(data_files()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The checker itself must see a difference: a written ON-set term that is
// dropped, an OFF-set term that swallows a don't-care point, and a file
// that calls don't-care points OFF.
TEST(Checker, SeesDifferences) {
    Pla original, good, dropped, off_in_dc, dc_as_off;
    std::string note;
    ASSERT_TRUE(parse_pla(".i 2\n.o 1\n11 1\n10 -\n.e\n", original, note));
    ASSERT_TRUE(parse_pla(".i 2\n.o 1\n.type fr\n11 1\n0- 0\n.e\n", good, note));
    ASSERT_TRUE(parse_pla(".i 2\n.o 1\n.type fr\n0- 0\n.e\n", dropped, note));
    ASSERT_TRUE(parse_pla(".i 2\n.o 1\n.type fr\n11 1\n0- 0\n10 0\n.e\n", off_in_dc, note));
    ASSERT_TRUE(parse_pla(".i 2\n.o 1\n.type f\n11 1\n.e\n", dc_as_off, note));
    EXPECT_EQ(compare(original, good), "");
    EXPECT_NE(compare(original, dropped), "");
    EXPECT_NE(compare(original, off_in_dc), "");
    EXPECT_NE(compare(original, dc_as_off), "");
}

TEST(Checker, FindsEveryDataFile) { EXPECT_EQ(data_files().size(), 40u) << "data directory: " << data_dir; }

}  // namespace

// The two positional arguments are taken before gtest sees the line: the
// list of data files is made while the tests are registered.
int main(int argc, char** argv) {
    std::vector<char*> rest{argv[0]};
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--", 0) == 0)
            rest.push_back(argv[i]);
        else
            positional.push_back(argv[i]);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: pla_roundtrip ZARB DATA-DIR [gtest options]\n");
        return 2;
    }
    zarb_path = fs::absolute(positional[0]).string();
    data_dir = positional[1];
    int n = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    ::testing::InitGoogleTest(&n, rest.data());
    return RUN_ALL_TESTS();
}
