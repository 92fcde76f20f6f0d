// Report texts and file lines, written to a captured diagnostics stream.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/diag.h"
#include "driver/run.h"

namespace {

using driver::Msg;
using driver::Severity;

// Captures what the driver's report functions print and compares it as whole text, together with
// the highest severity recorded. The fixture points driver::error_stream at a temporary file and
// resets the last printed file name, the severity and the pass number, because these globals carry
// over from one report to the next. A test issues its reports and then calls printed(), which
// returns the text and empties the file. Reports that end the process are checked in a separate
// death test without the fixture.
class DiagTest : public ::testing::Test {
protected:
    void SetUp() override {
        out_ = std::tmpfile();
        ASSERT_NE(out_, nullptr);
        driver::error_stream = out_;
        // With no last file name, the first report has to print its "*** file:" line, whatever an
        // earlier test reported on.
        driver::last_file_printed[0] = '\0';
        driver::max_severity = 0;
        // In pass 1 an error report returns to the caller; in pass 2 it would end the process.
        driver::pass_no = 1;
    }
    void TearDown() override {
        // The global is redirected first so that it never refers to a closed stream.
        driver::error_stream = stdout;
        std::fclose(out_);
    }
    std::string printed() {
        // Switching from writing to reading on one stream needs a flush or a reposition in
        // between.
        std::fflush(out_);
        std::rewind(out_);
        std::string all;
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, out_)) > 0) all.append(buf, n);
        // Going back to the start matters as much as truncating: otherwise the next report would
        // be written at the old offset, leaving a gap of zero bytes before it.
        std::rewind(out_);
        if (ftruncate(fileno(out_), 0) != 0) ADD_FAILURE();
        return all;
    }
    static source::Segment segment(const char* file, int line, int column,
                                   const source::MacroOrigin* origin = nullptr) {
        // Static, because the returned segment keeps a pointer to this text after the call ends.
        static char text[] = "x";
        return source::Segment{nullptr, line, column, file, origin, 1, text};
    }
    FILE* out_ = nullptr;
};

TEST_F(DiagTest, ArgumentsFillTheConversionOfTheText) {
    source::Segment s = segment("a.src", 7, 1);
    // The printed line comes from the segment (7), but the column comes from the position (12),
    // not from the segment's own column 1.
    source::SrcPos at{&s, 12};
    driver::report_d(-1, Msg::IllegalStatusCode, Severity::Warning, &at);
    driver::report_d(42, Msg::FileNotOpen, Severity::Warning, &at);
    driver::report_d(100000, Msg::NotStabilized, Severity::Warning, &at);
    driver::report_s("abc", Msg::UndefinedAttribute, Severity::Warning, &at);
    driver::report_c('x', Msg::IllegalConversion, Severity::Warning, &at);
    driver::report_c(';', Msg::CharExpected, Severity::Warning, &at);
    driver::report(Msg::IllegalDimension, Severity::Warning, &at);
    // Seven reports share one file line, since the file does not change between them. The value -1
    // appears as its 32-bit pattern, ffffffff.
    EXPECT_EQ(printed(),
              "*** file:  a.src \n"
              " **warning** line:   7  col:  12   illegal value (ffffffff HEX)\n"
              " **warning** line:   7  col:  12   file number 42 is not open\n"
              " **warning** line:   7  col:  12   network did not stabilize after 100000 steps\n"
              " **warning** line:   7  col:  12   undefined attribute 'abc'\n"
              " **warning** line:   7  col:  12   illegal conversion specifier 'x'\n"
              " **warning** line:   7  col:  12    ; expected\n"
              " **warning** line:   7  col:  12   illegal dimension specifier\n");
    EXPECT_EQ(driver::max_severity, 1);
}

TEST_F(DiagTest, FormattedTextIsCutTo127Characters) {
    source::Segment s = segment("a.src", 1, 1);
    source::SrcPos at{&s, 1};
    std::string name(200, 'n');
    driver::report_s(name.c_str(), Msg::OutputFileOpen, Severity::Warning, &at);
    // The limit covers the message alone, not the severity and position before it. The fixed words
    // take 27 characters, so 100 of the 200 n's remain and anything after the name is lost.
    std::string text = "error trying to open file '" + name;
    EXPECT_EQ(printed(), "*** file:  a.src \n **warning** line:   1  col:   1   " +
                             text.substr(0, 127) + "\n");
}

TEST_F(DiagTest, FileLinesAndMacroOrigins) {
    source::Segment main_seg = segment("main.src", 4, 1);
    source::MacroOrigin here{4, 9, "main.src"};
    source::Segment same_file_body = segment("main.src", 1, 11, &here);
    source::MacroOrigin there{5, 3, "main.src"};
    source::Segment other_file_body = segment("defs.h", 2, 13, &there);
    source::Segment defs_seg = segment("defs.h", 3, 1);

    source::SrcPos a{&main_seg, 2}, b{&same_file_body, 12}, c{&other_file_body, 14}, d{&defs_seg, 5};
    driver::report(Msg::UnexpectedCharacter, Severity::ContinueChecking, &a);
    driver::report(Msg::UnexpectedCharacter, Severity::ContinueChecking, &b);
    driver::report(Msg::UnexpectedCharacter, Severity::ContinueChecking, &c);
    // Only this report brings a new file line. The one before it also lies in defs.h, but its
    // place of use is still in main.src.
    driver::report(Msg::UnexpectedCharacter, Severity::Warning, &d);
    EXPECT_EQ(printed(),
              "*** file:  main.src \n"
              " ** error ** line:   4  col:   2   unexpected character\n"
              " ** error ** line:   4  col:   9\n"
              "     (line:   1  col:  12)    unexpected character\n"
              " ** error ** line:   5  col:   3\n"
              "     (defs.h   line:   2  col:  14)    unexpected character\n"
              "*** file:  defs.h \n"
              " **warning** line:   3  col:   5   unexpected character\n");
    // The highest severity is kept, so the closing warning does not lower the 3 set by the errors.
    EXPECT_EQ(driver::max_severity, 3);
}

TEST_F(DiagTest, PreprocessorReportsRecordAtMostSeverity2) {
    std::strcpy(driver::source_name, "design.src");  // the file being read
    driver::pp_report("redefinition of symbol", Severity::Warning, 3);
    EXPECT_EQ(driver::max_severity, 1);
    // The same severity records 3 through driver::report, but 2 here.
    driver::pp_report("unrecognizable statement", Severity::ContinueChecking, 4);
    EXPECT_EQ(driver::max_severity, 2);
    EXPECT_EQ(printed(), "file   design.src :\n**warning**  line: 3   redefinition of symbol\n"
                             "** error **  line: 4   unrecognizable statement\n");
}

TEST(DiagDeathTest, ErrorsInPass2EndTheRun) {
    static char text[] = "x";
    static source::Segment s{nullptr, 2, 1, "a.src", nullptr, 1, text};
    source::SrcPos at{&s, 3};
    // EXPECT_EXIT matches its pattern against the child's stderr, so the reports must go there.
    driver::error_stream = stderr;
    driver::pass_no = 2;
    // The statement runs in a child process, so the exit with status 2 leaves the test program
    // running. The pattern may match anywhere in the output, so the file line before it needs no
    // mention.
    EXPECT_EXIT(driver::report(Msg::UndefinedVariable, Severity::ContinueChecking, &at), ::testing::ExitedWithCode(2),
                "line:   2  col:   3   undefined variable\n\n\n\\*\\*\\* errors detected \\*\\*\\*");
    // A null position is accepted here, and the message then carries no line or column.
    EXPECT_EXIT(driver::report(Msg::InsufficientMemory, Severity::Fatal, nullptr), ::testing::ExitedWithCode(2),
                " \\*\\* error \\*\\*  insufficient memory\n \n");
    EXPECT_EXIT(driver::internal_error(412), ::testing::ExitedWithCode(2),
                "\n \\*\\* internal error no.   412 \\*\\* execution aborted \\*\\*\n");
    // No fixture restores these globals here, so the test does it itself.
    driver::error_stream = stdout;
    driver::pass_no = 0;
}

}  // namespace
