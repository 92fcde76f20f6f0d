// The extmin program as users and zarb run it: errors, --check, the
// zarbdat hand-off, a wide function and an outside equivalence checker.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include "truth.h"
#include "wide.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p);
    out << text;
}

class ExtminCli : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("extmin_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a shell command in dir, collecting both output streams.
    Result sh(const std::string& cmd) {
        const std::string full = "cd '" + dir.string() + "' && " + cmd + " >out.txt 2>err.txt";
        const int st = std::system(full.c_str());
        Result r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(dir / "out.txt"), slurp(dir / "err.txt")};
        return r;
    }
    Result extmin(const std::string& args) { return sh(std::string("'") + EXTMIN_BIN + "' " + args); }
};

// Every malformed file: status 2, one line naming file and line, and no
// output file.
TEST_F(ExtminCli, MalformedFilesGiveTheirLineAndStatusTwo) {
    struct Bad {
        std::string text;
        const char* where;  // expected start of the message after "extmin: "
    };
    const Bad cases[] = {
        {".i 2\n.o 1\n1x 1\n", "bad.pla:3: illegal character 'x' in the input part (column 2)"},
        {".i 2\n.o 1\n10 1\n1\n", "bad.pla:4: missing characters"},
        {".i 2\n.o 1\n.type q\n", "bad.pla:3: .type must be"},
        {".i 2\n10 1\n", "bad.pla: .o is missing"},
        {"title\n", "bad.pla: .i and .o are missing"},
        {".i 2\n.o 1\n1\x01 1\n", "bad.pla:3: illegal character code 1 in the input part (column 2)"},
        // Names are any words: a short .ilb takes the next line's words.
        {".i 2\n.o 1\n.ilb a\n.ob f\n10 1\n", "bad.pla:4: wrong number of names: .ilb has more than 2 (column 5)"},
        {".i 2\n.o 1\n.ilb a\n", "bad.pla:3: wrong number of names: .ilb ends early"},
        {std::string("x\0y\n", 4), "bad.pla:1: a NUL character (column 2)"},
        {".i 2\n.o 1\n.type " + std::string(5000, 'f') + "\n", "bad.pla:3: a word longer than 4096"},
        {".i x\n", "bad.pla:1: .i needs a number"},
        {".i 2\n.o 1\n.type fr\n1- 1\n11 0\n", "bad.pla:5: output 1 is off here and on at line 4"},
        {".i 2\n.o 1\n.ilb a b c\n", "bad.pla:3: wrong number of names: .ilb has more than 2 (column 10)"},
        {".i 2\n.o 1\n10 5\n", "bad.pla:3: illegal character '5' in the output part"},
    };
    for (const Bad& b : cases) {
        spit(dir / "bad.pla", b.text);
        fs::remove(dir / "res.pla");
        const Result r = extmin("-o res.pla bad.pla");
        EXPECT_EQ(r.status, 2) << b.text;
        EXPECT_EQ(r.err.rfind(std::string("extmin: ") + b.where, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir / "res.pla")) << b.text;
        EXPECT_TRUE(r.out.empty());
    }
    const Result r = extmin("missing.pla");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.pla: cannot open"), std::string::npos) << r.err;
    EXPECT_EQ(extmin("-q x.pla").status, 2);
    EXPECT_EQ(extmin("").status, 2);  // no zarbdat.bi here
}

// What the field's files hold beyond the bare format: each text reads as
// the same function as its plain form, and what is skipped is noted under
// -v only.
TEST_F(ExtminCli, ReaderTakesTheFieldsConventions) {
    struct Conv {
        const char* what;
        std::string text, plain;
        const char* note;  // expected in the -v output (null: none)
    };
    const std::string plain = ".i 3\n.o 2\n.type fd\n1-1 10\n0-0 01\n11- -1\n.e\n";
    const Conv cases[] = {
        {"empty lines and a title line before .i", "\n  \nthe design\n\n.i 3\n.o 2\n.type fd\n1-1 10\n0-0 01\n11- -1\n", plain, nullptr},
        {"blanks, tabs and | inside a term, comments and labels after it",
         ".i 3\n.o 2\n.type fd\n1 -\t1 | 1 0 # a comment 1111\n0-0|01 label0\n1 1 - - 1 0 0 1 1\n", plain, nullptr},
        {"2 for - in inputs and outputs", ".i 3\n.o 2\n.type fd\n121 10\n020 01\n112 21\n", plain, nullptr},
        {"~ for no value", ".i 3\n.o 2\n.type fd\n1-1 1~\n0-0 ~1\n11- -1\n111 ~~\n", plain, nullptr},
        {"a term over two lines", ".i 3\n.o 2\n.type fd\n1-\n1 10\n0-0 01\n11- -1\n", plain, nullptr},
        {".p, .phase, .pair and .label",
         ".i 3\n.o 2\n.p 3\n.phase 11\n.pair 1 (a b)\n.label var=0 p q\n.type fd\n1-1 10\n0-0 01\n11- -1\n", plain,
         "x.pla:4: .phase has no effect here and is ignored"},
        {"an unknown command", ".i 3\n.o 2\n.kiss 7\n.type fd\n1-1 10\n0-0 01\n11- -1\n", plain,
         "x.pla:3: unknown keyword .kiss is ignored"},
        {".ilb and .ob names over several lines",
         ".i 3\n.o 2\n.ilb a[0]\tb.c\n  c/1\n.ob\n.f\n#g\n.type fd\n1-1 10\n0-0 01\n11- -1\n", plain, nullptr},
    };
    spit(dir / "plain.pla", plain);
    for (const Conv& c : cases) {
        spit(dir / "x.pla", c.text);
        Result r = extmin("--check x.pla plain.pla");
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.out << r.err;
        r = extmin("x.pla");
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.what;
        r = extmin("-v x.pla");
        if (c.note) {
            EXPECT_NE(r.err.find(std::string("extmin: ") + c.note + "\n"), std::string::npos) << c.what << ": " << r.err;
        } else {
            EXPECT_EQ(r.err.find("ignored"), std::string::npos) << c.what << ": " << r.err;
        }
    }
    // The names as read are written back.
    spit(dir / "x.pla", cases[7].text);
    const Result r = extmin("x.pla");
    EXPECT_EQ(r.out.rfind(".i 3\n.o 2\n.ilb a[0] b.c c/1\n.ob .f #g\n", 0), 0u) << r.out;
}

// One endless line is never held whole: a term line of 200 MB is read in
// the memory of its term (the rest of the line is skipped), and /dev/zero
// is refused at its first character.
TEST_F(ExtminCli, AnEndlessLineIsNotHeldInMemory) {
    const std::string bin = std::string("'") + EXTMIN_BIN + "'";
    Result r = sh("(printf '.i 2\\n.o 1\\n'; head -c 200000000 /dev/zero | tr '\\0' '1') | " + bin +
                  " -o res.pla /dev/stdin");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir / "res.pla"), ".i 2\n.o 1\n.type f\n.p 1\n11 1\n.e\n");
    // The peak memory of that run, measured by the shell's own child.
    r = sh("(printf '.i 2\\n.o 1\\n'; head -c 200000000 /dev/zero | tr '\\0' '1') > long.pla && "
           "/usr/bin/time -f %M " + bin + " -o res.pla long.pla");
    if (r.status == 0 && !r.err.empty()) {
        const long kb = std::atol(r.err.c_str() + r.err.rfind('\n', r.err.size() - 2) + 1);
        EXPECT_LT(kb, 100 * 1024) << "peak resident memory in KB: " << r.err;
    }
    r = sh("timeout 60 " + bin + " /dev/zero");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "extmin: /dev/zero:1: a NUL character (column 1): this is no PLA text\n");
}

// A write that fails (a full device) ends with one line and status 2; a
// device given as -o is not removed afterwards, a regular file is.
TEST_F(ExtminCli, WriteErrorsEndWithOneLine) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string pla = std::string("'") + EXTMIN_DATA + "/bw.pla'";
    Result r = extmin("-o /dev/full " + pla);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "extmin: /dev/full: write error\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    r = sh(std::string("( '") + EXTMIN_BIN + "' " + pla + " >/dev/full )");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "extmin: standard output: write error\n");
}

// The parity of n inputs as PLA text: 2^(n-1) terms that no cover merges,
// so the result is as long as the input.
std::string parity_pla(int n) {
    std::string s = ".i " + std::to_string(n) + "\n.o 1\n.type f\n";
    for (unsigned m = 0; m < (1u << n); ++m) {
        if (__builtin_popcount(m) % 2 == 0) continue;
        for (int p = n - 1; p >= 0; --p) s += ((m >> p) & 1u) ? '1' : '0';
        s += " 1\n";
    }
    return s + ".e\n";
}

// Names in dir other than the test's own files (left-over temporary files).
std::vector<std::string> strays(const fs::path& dir, std::initializer_list<const char*> known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n != "out.txt" && n != "err.txt" && std::find(known.begin(), known.end(), n) == known.end())
            out.push_back(n);
    }
    return out;
}

// An output that is the input is refused under any of its names, and a
// write that fails half-way (a file-size limit standing in for a full
// disk) leaves the old output file as it was, with no temporary file.
TEST_F(ExtminCli, OutputNeverDestroysTheInputOrTheOldFile) {
    const std::string in = parity_pla(9);
    spit(dir / "in.pla", in);
    fs::create_hard_link(dir / "in.pla", dir / "link.pla");
    fs::create_symlink("in.pla", dir / "sym.pla");
    for (const char* args : {"in.pla -o in.pla", "-o ./in.pla in.pla", "-o link.pla in.pla", "-o sym.pla in.pla"}) {
        const Result r = extmin(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("is the input file"), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(slurp(dir / "in.pla"), in) << args;
    }
    // The hand-off's answer linked to its request.
    fs::create_hard_link(dir / "in.pla", dir / "zarbdat.bi");
    fs::create_hard_link(dir / "in.pla", dir / "zarbdat.bo");
    EXPECT_EQ(extmin("").status, 2);
    EXPECT_EQ(slurp(dir / "in.pla"), in);
    fs::remove(dir / "zarbdat.bi");
    fs::remove(dir / "zarbdat.bo");

    const std::string old = "old contents\n";
    spit(dir / "res.pla", old);
    fs::permissions(dir / "res.pla", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The result is about 3 KB; the limit is 1 KB (ulimit -f counts blocks
    // of 512 or 1024 bytes).
    Result r = sh("ulimit -f 1 && '" + std::string(EXTMIN_BIN) + "' -o res.pla in.pla");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "extmin: res.pla: write error\n");
    EXPECT_EQ(slurp(dir / "res.pla"), old);
    EXPECT_EQ(strays(dir, {"in.pla", "link.pla", "sym.pla", "res.pla"}), std::vector<std::string>{});
    // Without the limit the old file is replaced, and keeps its mode; a
    // link to a file replaces the file and stays a link.
    r = extmin("-o res.pla in.pla");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(extmin("--check in.pla res.pla").status, 0);
    EXPECT_EQ(fs::status(dir / "res.pla").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("res.pla", dir / "res_link.pla");
    spit(dir / "res.pla", old);
    ASSERT_EQ(extmin("-o res_link.pla in.pla").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "res_link.pla"));
    EXPECT_EQ(extmin("--check in.pla res.pla").status, 0);
    EXPECT_EQ(strays(dir, {"in.pla", "link.pla", "sym.pla", "res.pla", "res_link.pla"}), std::vector<std::string>{});
}

TEST_F(ExtminCli, CheckFindsAPlantedDifferenceAndAcceptsAReorderedCopy) {
    const std::string a = ".i 3\n.o 2\n.type fd\n11- 10\n0-1 01\n000 --\n10- 01\n.e\n";
    // The same terms in another order, one term split in two, one output
    // given on a line of its own.
    const std::string b = ".i 3\n.o 2\n.type fd\n10- 01\n000 --\n0-1 01\n111 10\n110 10\n.e\n";
    // One point changed: 011 drops out of the second output.
    const std::string c = ".i 3\n.o 2\n.type fd\n11- 10\n001 01\n000 --\n10- 01\n.e\n";
    spit(dir / "a.pla", a);
    spit(dir / "b.pla", b);
    spit(dir / "c.pla", c);
    Result r = extmin("--check a.pla b.pla");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    r = extmin("--check a.pla c.pla");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("input 011 output 2: a.pla gives 1, c.pla gives 0"), std::string::npos) << r.out;
    // A don't-care point may take either value.
    spit(dir / "d.pla", ".i 3\n.o 2\n.type f\n11- 10\n0-1 01\n10- 01\n000 11\n.e\n");
    EXPECT_EQ(extmin("--check a.pla d.pla").status, 0);
    spit(dir / "e.pla", ".i 2\n.o 2\n11 10\n.e\n");
    EXPECT_EQ(extmin("--check a.pla e.pla").status, 2);
}

// The minimized file says the same as the input wherever the input cares,
// judged by the test's own truth tables.
void expect_same_on_care(const std::string& in, const std::string& out, int ni, int no) {
    const et::Truth a = et::truth_of(in, ni, no);
    const et::Truth b = et::truth_of(out, ni, no);
    for (std::size_t k = 0; k < a.val.size(); ++k)
        if (a.val[k] != '-') {
            ASSERT_EQ(a.val[k], b.val[k]) << "point " << k << "\n" << out;
        }
}

TEST_F(ExtminCli, HandOffReadsZarbdatBiAndWritesZarbdatBo) {
    // As zarb writes them: mode 1, .type f or fr, terms, .e.
    const std::string f_type = ".i 3\n.o 1\n.type f\n111 1\n110 1\n011 1\n001 1\n.e\n";
    const std::string fr_type =
        ".i 4\n.o 2\n.type fr\n1111 1~\n1110 1~\n0000 ~1\n0001 ~1\n1000 00\n0111 0~\n0011 ~0\n.e\n";
    for (const std::string& bi : {f_type, fr_type}) {
        spit(dir / "zarbdat.bi", bi);
        fs::remove(dir / "zarbdat.bo");
        const Result r = extmin("");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out.empty());
        const std::string bo = slurp(dir / "zarbdat.bo");
        const int ni = bi[3] - '0';
        EXPECT_EQ(bo.rfind(".i " + std::to_string(ni) + "\n.o " + (bi == f_type ? "1" : "2") + "\n", 0), 0u) << bo;
        EXPECT_NE(bo.find(bi == f_type ? ".type f\n" : ".type fr\n"), std::string::npos) << bo;
        expect_same_on_care(bi, bo, ni, bi == f_type ? 1 : 2);
        EXPECT_EQ(extmin("--check zarbdat.bi zarbdat.bo").status, 0);
    }
    // x2 x1 x0 = 111, 110 -> x2 x1; 011, 001 -> x2' x0: the first
    // character is the highest input.
    spit(dir / "zarbdat.bi", f_type);
    ASSERT_EQ(extmin("").status, 0);
    const std::string bo = slurp(dir / "zarbdat.bo");
    EXPECT_NE(bo.find("\n11- 1\n"), std::string::npos) << bo;
    EXPECT_NE(bo.find("\n0-1 1\n"), std::string::npos) << bo;
    // A malformed zarbdat.bi: status non-zero, one line, no zarbdat.bo.
    fs::remove(dir / "zarbdat.bo");
    spit(dir / "zarbdat.bi", ".i 3\n.o 1\n.type f\n1z1 1\n.e\n");
    const Result r = extmin("");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err.rfind("extmin: zarbdat.bi:4: illegal character", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir / "zarbdat.bo"));
}

// 130 inputs: the OFF-set would have 2^65 terms; the result is still found.
TEST_F(ExtminCli, WideFunctionIsMinimizedWithoutItsOffSet) {
    const std::string data = EXTMIN_DATA;
    const Result r = extmin("-o o64.out '" + data + "/o64.pla'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = slurp(dir / "o64.out");
    EXPECT_NE(out.find(".p 65\n"), std::string::npos);
    EXPECT_EQ(extmin("--check '" + data + "/o64.pla' o64.out").status, 0);
}

// Term lines continued over two physical lines read as the joined file.
TEST_F(ExtminCli, ContinuedTermLinesAndTypesRead) {
    const std::string data = EXTMIN_DATA;
    std::ifstream in(data + "/cps.pla");
    std::ostringstream split;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '.') {
            const std::size_t sp = line.find(' ');
            split << line.substr(0, sp) << "\n" << line.substr(sp + 1) << "\n";
        } else {
            split << line << "\n";
        }
    }
    spit(dir / "split.pla", split.str());
    EXPECT_EQ(extmin("--check '" + data + "/cps.pla' split.pla").status, 0);
    Result r = extmin("-o min.pla split.pla");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(extmin("--check split.pla min.pla").status, 0);
    // fdr: OFF given, the rest don't care.
    spit(dir / "fdr.pla", ".i 3\n.o 1\n.type fdr\n11- 1\n000 0\n0-1 -\n100 0\n.e\n");
    r = extmin("-o fdr.out fdr.pla");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = slurp(dir / "fdr.out");
    EXPECT_NE(out.find(".type f\n"), std::string::npos) << out;
    expect_same_on_care(slurp(dir / "fdr.pla"), out, 3, 1);
}

// The types written: f holds the cover alone, fd adds the don't-care
// terms, fr the OFF-set, fdr both; .p counts the terms written.  Judged by
// the test's own truth tables, for an fd and an fr input.
TEST_F(ExtminCli, OutputTypesWriteWhatTheirNameSays) {
    std::mt19937 rng(32);
    for (const char* in_type : {"fd", "fr"}) {
        const std::string in = et::random_pla(rng, 5, 3, in_type, 0.35, 0.25);
        spit(dir / "in.pla", in);
        const et::Truth a = et::truth_of(in, 5, 3);
        for (const std::string t : {"", "f", "fd", "fr", "fdr"}) {
            const std::string what = std::string(in_type) + " input, -t " + t;
            const Result r = extmin((t.empty() ? "" : "-t " + t + " ") + "in.pla");
            ASSERT_EQ(r.status, 0) << what << ": " << r.err;
            const std::string type = t.empty() ? "f" : t;
            EXPECT_NE(r.out.find(".type " + type + "\n"), std::string::npos) << what << "\n" << r.out;
            const long lines = static_cast<long>(et::terms_of(r.out, 5, 3, nullptr).size());
            EXPECT_NE(r.out.find(".p " + std::to_string(lines) + "\n"), std::string::npos) << what << "\n" << r.out;
            const et::Truth b = et::truth_of(r.out, 5, 3);
            for (std::size_t k = 0; k < a.val.size(); ++k) {
                const char x = a.val[k], y = b.val[k];
                if (type == "f") {
                    EXPECT_TRUE(y != '-' && (x == '-' || x == y)) << what << " point " << k;
                } else if (type == "fr") {
                    EXPECT_EQ(x == '0', y == '0') << what << " point " << k;
                    if (x == '1') {
                        EXPECT_EQ(y, '1') << what << " point " << k;
                    }
                } else {
                    EXPECT_EQ(x, y) << what << " point " << k;
                }
            }
        }
    }
    EXPECT_EQ(extmin("-t fx in.pla").status, 2);
}

// The outside checker agrees on random completely specified functions.
TEST_F(ExtminCli, AnOutsideCheckerAgrees) {
    if (std::system("command -v berkeley-abc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "berkeley-abc is not installed: outside equivalence check skipped";
    std::mt19937 rng(2024);
    for (int k = 0; k < 4; ++k) {
        spit(dir / "f.pla", et::random_pla(rng, 7, 3, "f", 0.4, 0.0));
        ASSERT_EQ(extmin("-o g.pla f.pla").status, 0);
        const Result r = sh("berkeley-abc -c 'cec f.pla g.pla'");
        EXPECT_NE(r.out.find("Networks are equivalent"), std::string::npos) << r.out << r.err;
    }
}

// Wide random functions end (a processor-time limit far above what they
// need stands for "never"), with an equal cover no larger than one pass of
// expansion and irredundancy gives.  Before the loop had a bound of work,
// some of these ran for minutes.
TEST_F(ExtminCli, WideRandomFunctionsEndWithACoverNoWorseThanOnePass) {
    std::mt19937 rng(27);
    for (int k = 0; k < 4; ++k) {
        const std::string in = wide::random_pla(rng);
        spit(dir / "wide.pla", in);
        const Result r = sh("ulimit -t 120 && '" + std::string(EXTMIN_BIN) + "' -o min.pla wide.pla");
        ASSERT_EQ(r.status, 0) << "case " << k << ": " << r.err << "\n" << in;
        EXPECT_EQ(extmin("--check wide.pla min.pla").status, 0) << in;
        const long terms = std::count(in.begin(), in.end(), '\n');  // an upper bound
        // The cover's terms: those with a '1' among the outputs.
        std::istringstream out(slurp(dir / "min.pla"));
        long got = 0;
        for (std::string line; std::getline(out, line);)
            if (!line.empty() && line[0] != '.' && line.find('1', line.find(' ')) != std::string::npos) ++got;
        const long pass = wide::one_pass_terms((dir / "wide.pla").c_str());
        ASSERT_GT(pass, 0);
        EXPECT_LE(got, pass) << in;
        EXPECT_LT(got, terms);
    }
}

// SIGINT ends a long run at once and leaves the old output file and no
// temporary file.
TEST_F(ExtminCli, AnInterruptEndsTheRunAndLeavesTheOldOutput) {
    spit(dir / "res.pla", "old\n");
    const std::string data = std::string(EXTMIN_DATA) + "/ex5.pla";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The exact search on ex5 takes its full 20 s bound.
        if (chdir(dir.c_str()) != 0) _exit(127);
        std::signal(SIGINT, SIG_DFL);
        execl(EXTMIN_BIN, "extmin", "-e", "-o", "res.pla", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto t0 = std::chrono::steady_clock::now();
    kill(pid, SIGINT);
    int st = 0;
    waitpid(pid, &st, 0);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGINT) << "wait status " << st;
    EXPECT_LT(secs, 5.0);
    EXPECT_EQ(slurp(dir / "res.pla"), "old\n");
    EXPECT_EQ(strays(dir, {"res.pla"}), std::vector<std::string>{});
}

TEST_F(ExtminCli, HelpNamesEveryOption) {
    const Result r = extmin("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* o : {"-o OUT", "-t TYPE", "-e", "-s", "-v", "--check", "zarbdat.bi", "--version"})
        EXPECT_NE(r.out.find(o), std::string::npos) << o;
}

TEST_F(ExtminCli, VersionNamesTheProgram) {
    const Result r = extmin("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("extmin ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("unknown"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
}

}  // namespace
