// The store that loading builds: segments, positions, macro replacement,
// comments, strings and tabs.
#include <vector>
#include "store_fixture.h"

using Segs = std::vector<std::string>;

// A segment is written as its text, then @line:column. One from a macro gives the place of the
// body, then <- and the place of the use: 8 stands at 1:11 and replaces the N at 2:5. The line end
// becomes a blank.
TEST_F(StoreTest, MacroUseSplitsTheLineIntoThreeSegments) {
    load("#define N 8\nx = N;\nend;\n");
    EXPECT_EQ(segments(), (Segs{"x = @2:1", "8@1:11<-2:5", "; @2:6", "end; @3:1"}));
    EXPECT_EQ(diagnostics(), "");
}

// The A at 3:1 yields the text B, which stays B although B is a macro too; only the B written at
// 3:3 becomes 1.
TEST_F(StoreTest, MacroBodiesAreNotScannedAgain) {
    load("#define A B\n#define B 1\nA B\n");
    EXPECT_EQ(segments(), (Segs{"B@1:11<-3:1", " @3:2", "1@2:11<-3:3", " @3:4"}));
}

// The dot in .Max counts as part of the word and prevents the replacement, but the digit in 1Max
// does not, so the Max at column 20 is replaced.
TEST_F(StoreTest, MacroNamesAreCaseSensitiveAndWholeWords) {
    load("#define Max 9\nmax Max Max2 .Max 1Max \"Max\"\n");
    EXPECT_EQ(segments(), (Segs{"max @2:1", "9@1:13<-2:5", " Max2 .Max 1@2:8", "9@1:13<-2:20",
                                " \"Max\" @2:23"}));
}

// The tab after C moves the body to column 17, yet the tab inside the body is kept as it is, not
// expanded to blanks.
TEST_F(StoreTest, MacroBodyKeepsCommentsAndTabs) {
    load("#define C\t1\t/* c */\nC\n");
    EXPECT_EQ(segments(), (Segs{"1\t/* c */@1:17<-2:1", " @2:2"}));
}

TEST_F(StoreTest, UndefAndRedefineReplaceTheBody) {
    load("#define A 1\n#undef A\nA\n#define A 2\nA\n");
    EXPECT_EQ(segments(), (Segs{"A @3:1", "2@4:11<-5:1", " @5:2"}));
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(StoreTest, CommentsNestAndSeparateTheTextAroundThem) {
    load("a/* x /* y */ z */b  /**/ c\n");
    EXPECT_EQ(segments(), (Segs{"a @1:1", "b  @1:19", "c @1:27"}));
}

TEST_F(StoreTest, StringsHideCommentsAndContinueOverEscapedLineEnds) {
    load("s = \"a /* b \\\" */\\\n  c\";\n");
    // Joining the texts checks the string wherever it was split; cutting at the first @ works
    // because the source has none.
    std::string all;
    for (const std::string& s : segments()) all += s.substr(0, s.find('@'));
    EXPECT_EQ(all, "s = \"a /* b \\\" */  c\"; ");
    // The continued string starts a new segment on line 2, blanks kept.
    EXPECT_EQ(segments().back(), "  c\"; @2:1");
}

// The tab after a fills columns 2 to 8 with seven blanks and b starts a new segment at column 9.
// After seven characters the tab is worth a single blank, and the line stays one segment.
TEST_F(StoreTest, TabsAdvanceToTheNextStopOfEight) {
    load("a\tb\n       \tc\n1234567\td\n");
    EXPECT_EQ(segments(), (Segs{"a       @1:1", "b @1:9", "c @2:9", "1234567 d @3:1"}));
}

TEST_F(StoreTest, CarriageReturnsBeforeLineEndsAreDropped) {
    load("ab\r\ncd\r\n");
    EXPECT_EQ(segments(), (Segs{"ab @1:1", "cd @2:1"}));
}

TEST_F(StoreTest, HashAfterBlanksIsText) {
    load("  #define X 1\nX\n");
    EXPECT_EQ(segments(), (Segs{"#define X 1 @1:3", "X @2:1"}));
}

TEST_F(StoreTest, IncludeFileTextComesInPlaceAndZarbDefFirst) {
    write_file("zarb.def", "#define D 4\nd0\n");
    std::filesystem::create_directory("inc");
    write_file("inc/part.h", "p1 D\n");
    base::include_path[0] = '\0';
    std::strcpy(base::include_path, "inc");
    load("s1\n#include \"part.h\"\ns3\n");
    EXPECT_EQ(segments(), (Segs{"d0 @2:1", "s1 @1:1", "p1 @1:1", "4@1:11<-1:4", " @1:5", "s3 @3:1"}));
    // Segments name the file as written.
    std::vector<std::string> files;
    // A segment from a macro names the file of the definition: the 4 used in part.h belongs to
    // zarb.def.
    for (const source::Segment* s = source::store_head; s; s = s->next) files.push_back(s->file);
    EXPECT_EQ(files, (Segs{"zarb.def", "design.src", "part.h", "zarb.def", "part.h", "design.src"}));
}

TEST_F(StoreTest, LinesUpTo254CharactersAreStored) {
    load(std::string(254, 'x') + "\n");
    ASSERT_EQ(segments().size(), 1u);
    EXPECT_EQ(source::store_head->len, 255);  // with the blank added behind
}

// One character more than the longest line stored above. The loading runs in a child process,
// which must exit with status 2 and this message on standard error.
TEST(StoreDeathTest, LineOf255CharactersEndsTheRun) {
    EXPECT_EXIT(
        {
            load_for_death_test((std::string(255, 'x') + "\n").c_str(), 0);
        },
        ::testing::ExitedWithCode(2), "line: 1   line too long");
}
