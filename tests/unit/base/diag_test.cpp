// Report texts and file lines, written to a captured diagnostics stream.
#include <gtest/gtest.h>

#include <regex.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/diag.h"
#include "base/run.h"
#include "child_run.h"

namespace {

using base::Msg;
using base::Severity;

// Each test sends reports through base::error_stream into a temporary file and compares the whole
// captured text with the expected bytes. The fixture resets what reports carry over from one call
// to the next: the last file name printed, the highest severity and the pass number. Segments,
// positions and macro origins are built by hand, so no source text is read. The death test stands
// outside the fixture, because its reports end the process and are matched on stderr.
class DiagTest : public ::testing::Test {
protected:
    void SetUp() override {
        out_ = std::tmpfile();
        ASSERT_NE(out_, nullptr);
        base::error_stream = out_;
        // With no name remembered, the first report of a test prints its "*** file:" line; a
        // leftover "a.src" would suppress it.
        base::last_file_printed[0] = '\0';
        base::max_severity = 0;
        // In pass 1 a report of ContinueChecking severity returns to the test; in pass 2 it ends
        // the run.
        base::pass_no = 1;
    }
    void TearDown() override {
        base::error_stream = stdout;
        std::fclose(out_);
    }
    std::string printed() {
        std::fflush(out_);
        std::rewind(out_);
        std::string all;
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, out_)) > 0) all.append(buf, n);
        // Without this rewind the next report would be written at the old offset, leaving a gap of
        // zero bytes after the truncation.
        std::rewind(out_);
        if (ftruncate(fileno(out_), 0) != 0) ADD_FAILURE();
        return all;
    }
    static base::Segment segment(const char* file, int line, int column,
                                   const base::MacroOrigin* origin = nullptr) {
        // Static, so that the pointer put into the segment stays valid after the return.
        static char text[] = "x";
        return base::Segment{nullptr, line, column, file, origin, 1, text};
    }
    FILE* out_ = nullptr;
};

TEST_F(DiagTest, ArgumentsFillTheConversionOfTheText) {
    base::Segment s = segment("a.src", 7, 1);
    // The column printed is the 12 given here, not the segment's own 1; the line, 7, comes from
    // the segment.
    base::SrcPos at{&s, 12};
    base::report_d(-1, Msg::IllegalStatusCode, Severity::Warning, &at);
    base::report_d(42, Msg::FileNotOpen, Severity::Warning, &at);
    base::report_d(100000, Msg::NotStabilized, Severity::Warning, &at);
    base::report_s("abc", Msg::UndefinedAttribute, Severity::Warning, &at);
    base::report_c('x', Msg::IllegalConversion, Severity::Warning, &at);
    base::report_c(';', Msg::CharExpected, Severity::Warning, &at);
    base::report(Msg::IllegalDimension, Severity::Warning, &at);
    EXPECT_EQ(printed(),
              "*** file:  a.src \n"
              " **warning** line:   7  col:  12   illegal value (ffffffff HEX)\n"
              " **warning** line:   7  col:  12   file number 42 is not open\n"
              " **warning** line:   7  col:  12   network did not stabilize after 100000 steps\n"
              " **warning** line:   7  col:  12   undefined attribute 'abc'\n"
              " **warning** line:   7  col:  12   illegal conversion specifier 'x'\n"
              " **warning** line:   7  col:  12    ; expected\n"
              " **warning** line:   7  col:  12   illegal dimension specifier\n");
    EXPECT_EQ(base::max_severity, 1);
}

TEST_F(DiagTest, FormattedTextIsCutTo127Characters) {
    base::Segment s = segment("a.src", 1, 1);
    base::SrcPos at{&s, 1};
    std::string name(200, 'n');
    base::report_s(name.c_str(), Msg::OutputFileOpen, Severity::Warning, &at);
    // The fixed part takes 27 characters, so 100 of the 200 n's fit and the closing quote is lost.
    // The position in front does not count towards the 127.
    std::string text = "error trying to open file '" + name;
    EXPECT_EQ(printed(), "*** file:  a.src \n **warning** line:   1  col:   1   " +
                             text.substr(0, 127) + "\n");
}

TEST_F(DiagTest, FileLinesAndMacroOrigins) {
    base::Segment main_seg = segment("main.src", 4, 1);
    base::MacroOrigin here{4, 9, "main.src"};
    base::Segment same_file_body = segment("main.src", 1, 11, &here);
    base::MacroOrigin there{5, 3, "main.src"};
    base::Segment other_file_body = segment("defs.h", 2, 13, &there);
    base::Segment defs_seg = segment("defs.h", 3, 1);

    // Under a macro origin, the place of the call is printed first and the place in the body
    // follows in parentheses, with a file name only if it differs. So c prints no "*** file:" line
    // for defs.h, but d, which has no origin, does.
    base::SrcPos a{&main_seg, 2}, b{&same_file_body, 12}, c{&other_file_body, 14}, d{&defs_seg, 5};
    base::report(Msg::UnexpectedCharacter, Severity::ContinueChecking, &a);
    base::report(Msg::UnexpectedCharacter, Severity::ContinueChecking, &b);
    base::report(Msg::UnexpectedCharacter, Severity::ContinueChecking, &c);
    base::report(Msg::UnexpectedCharacter, Severity::Warning, &d);
    EXPECT_EQ(printed(),
              "*** file:  main.src \n"
              " ** error ** line:   4  col:   2   unexpected character\n"
              " ** error ** line:   4  col:   9\n"
              "     (line:   1  col:  12)    unexpected character\n"
              " ** error ** line:   5  col:   3\n"
              "     (defs.h   line:   2  col:  14)    unexpected character\n"
              "*** file:  defs.h \n"
              " **warning** line:   3  col:   5   unexpected character\n");
    // The later warning, severity 1, does not lower the 3 left by the errors.
    EXPECT_EQ(base::max_severity, 3);
}

TEST(DiagDeathTest, ErrorsInPass2EndTheRun) {
    static char text[] = "x";
    static base::Segment s{nullptr, 2, 1, "a.src", nullptr, 1, text};
    base::SrcPos at{&s, 3};
    // EXPECT_EXIT matches what the child process writes to stderr, so reports must go there.
    base::error_stream = stderr;
    base::pass_no = 2;
    EXPECT_EXIT(base::report(Msg::UndefinedVariable, Severity::ContinueChecking, &at), ::testing::ExitedWithCode(2),
                "line:   2  col:   3   undefined variable\n\n\n\\*\\*\\* errors detected \\*\\*\\*");
    EXPECT_EXIT(base::report(Msg::InsufficientMemory, Severity::Fatal, nullptr), ::testing::ExitedWithCode(2),
                " \\*\\* error \\*\\*  insufficient memory\n \n");
    EXPECT_EXIT(base::internal_error(412), ::testing::ExitedWithCode(2),
                "\n \\*\\* internal error no.   412 \\*\\* execution aborted \\*\\*\n");
    // The exits happen in child processes, so this process still holds the changed stream and pass
    // number and must reset them itself.
    base::error_stream = stdout;
    base::pass_no = 0;
}

}  // namespace

// The one-line form: every report as "FILE:LINE:COL: severity: TEXT", with
// the token or call the message is about; the regular expression is the
// one editors and CI annotations use to find such lines.
class GnuDiagTest : public DiagTest {
protected:
    void SetUp() override {
        DiagTest::SetUp();
        base::diag_format = base::DiagFormat::Gnu;
    }
    void TearDown() override {
        base::diag_format = base::DiagFormat::Zarb;
        DiagTest::TearDown();
    }
};

TEST_F(GnuDiagTest, EveryPositionedLineNamesFileLineColumnSeverityAndToken) {
    static char text[] = "y = writepla(1, cc) + 7;";
    base::Segment s{nullptr, 4, 1, "d.src", nullptr, static_cast<int>(sizeof text - 1), text};
    base::MacroOrigin use{9, 3, "main.src"};
    static char body[] = "cc & b";
    base::Segment m{nullptr, 2, 10, "d.src", &use, static_cast<int>(sizeof body - 1), body};
    auto at = [](const base::Segment& seg, int col) {
        static base::SrcPos pos;
        pos = base::SrcPos{&seg, col};
        return &pos;
    };
    base::report(Msg::UndefinedVariable, Severity::AbandonStatement, at(s, 17));
    base::report(Msg::ParameterCount, Severity::AbandonStatement, at(s, 17));
    base::report_c(';', Msg::CharExpected, Severity::AbandonStatement, at(s, 21));
    base::report(Msg::CommaOrParenExpected, Severity::AbandonStatement, at(s, 23));
    base::report(Msg::NumberTooLarge, Severity::ContinueChecking, at(s, 23));
    base::report(Msg::GroupSizesDiffer, Severity::AbandonStatement, at(s, 1));
    base::report_d(5, Msg::NotStabilized, Severity::Warning, at(s, 24));
    base::report(Msg::UndefinedVariable, Severity::AbandonStatement, at(m, 10));
    const std::string all = printed();
    EXPECT_EQ(all,
              "d.src:4:17: error: undefined variable 'cc'\n"
              "d.src:4:17: error: illegal number of parameters in call of 'writepla'\n"
              "d.src:4:21: error: ';' expected before '+'\n"
              "d.src:4:23: error: ',' or ')' expected before '7'\n"
              "d.src:4:23: error: number is too large '7'\n"
              "d.src:4:1: error: different group sizes\n"
              "d.src:4:24: warning: network did not stabilize after 5 steps\n"
              "main.src:9:3: error: undefined variable 'cc' (in the macro text at d.src:2:10)\n");
    regex_t editor;
    ASSERT_EQ(regcomp(&editor, "^[^:]+:[0-9]+:[0-9]+: (error|warning): ", REG_EXTENDED | REG_NOSUB), 0);
    std::size_t lines = 0;
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = all.substr(at, end - at);
        EXPECT_EQ(regexec(&editor, line.c_str(), 0, nullptr, 0), 0) << line;
        ++lines;
    }
    regfree(&editor);
    EXPECT_EQ(lines, 8u);
    EXPECT_EQ(base::max_severity, 3);
    EXPECT_EQ(base::last_file_printed[0], '\0');
}

TEST_F(GnuDiagTest, MessagesWithoutPositionNameTheSourceOrZarb) {
    std::snprintf(base::source_name, sizeof base::source_name, "%s", "top.src");
    base::report(Msg::IllegalValue, Severity::Warning, nullptr);
    base::print_gnu_line("inc.h", 12, Severity::AbandonStatement, "undefined symbol");
    base::print_gnu_line(nullptr, 0, Severity::AbandonStatement, "M param error");
    EXPECT_EQ(printed(),
              "top.src: warning: illegal value\n"
              "inc.h:12: error: undefined symbol\n"
              "zarb: error: M param error\n");
    base::source_name[0] = '\0';
}

// Whole runs of one program with many kinds of faults in both forms: the
// one-line form gives one line per position line of zarb's form, in the
// same order and with the same file, line and column, and the editors'
// regular expression finds every one of them.
class BothFormsTest : public ChildRunTest {};

TEST_F(BothFormsTest, OneLinePerMessageInTheSameOrderAtTheSamePlace) {
    std::ofstream("defs.h") << "#define BAD a & q\n";
    std::ofstream("body.h") << "inp a;\ny = a & d;\n";
    std::ofstream("design.src") <<
        "#include \"defs.h\"\n"
        "int k, k;\n"
        "out y, z;\n"
        "#include \"body.h\"\n"
        "y = a & c;\n"
        "writepla(1, a);\n"
        "y = a + ;\n"
        "y = BAD;\n"
        "k = 99999999999;\n"
        "z = undefined_call(a);\n"
        "y = a $ a;\n"
        "z = b\n"
        "end;\n";
    ASSERT_EQ(run_child({"zarb", "design.src", "-Lzarb.txt"}), 2);
    ASSERT_EQ(run_child({"zarb", "design.src", "-Lgnu.txt", "--diagnostics=gnu"}), 2);
    // zarb's form: the file lines set the file of the position lines below.
    struct Place {
        std::string file;
        int line;
        int col;
        bool warning;
        bool operator==(const Place& o) const {
            return file == o.file && line == o.line && col == o.col && warning == o.warning;
        }
    };
    std::vector<Place> zarb_places, gnu_places;
    std::istringstream zarb_text(read("zarb.txt"));
    std::string file;
    for (std::string line; std::getline(zarb_text, line);) {
        char name[100];
        int l, c;
        if (std::sscanf(line.c_str(), "*** file:  %99s", name) == 1) file = name;
        if (std::sscanf(line.c_str(), " ** error ** line: %d col: %d", &l, &c) == 2)
            zarb_places.push_back({file, l, c, false});
        if (std::sscanf(line.c_str(), " **warning** line: %d col: %d", &l, &c) == 2)
            zarb_places.push_back({file, l, c, true});
    }
    regex_t editor;
    ASSERT_EQ(regcomp(&editor, "^([^:]+):([0-9]+):([0-9]+): (error|warning): ", REG_EXTENDED), 0);
    std::istringstream gnu_text(read("gnu.txt"));
    for (std::string line; std::getline(gnu_text, line);) {
        if (line.empty()) continue;
        regmatch_t m[5];
        ASSERT_EQ(regexec(&editor, line.c_str(), 5, m, 0), 0) << line;
        auto part = [&](int i) { return line.substr(m[i].rm_so, m[i].rm_eo - m[i].rm_so); };
        gnu_places.push_back({part(1), std::stoi(part(2)), std::stoi(part(3)), part(4) == "warning"});
    }
    regfree(&editor);
    EXPECT_EQ(zarb_places.size(), 11u) << read("zarb.txt");
    ASSERT_EQ(gnu_places.size(), zarb_places.size()) << read("zarb.txt") << read("gnu.txt");
    for (std::size_t i = 0; i < gnu_places.size(); ++i)
        EXPECT_TRUE(gnu_places[i] == zarb_places[i]) << "message " << i + 1 << "\n" << read("gnu.txt");
    EXPECT_EQ(read("stderr.txt"), "\n*** errors detected ***\n");
}
