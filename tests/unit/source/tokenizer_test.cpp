// Reading the store: tokens, positions, marks and seeks, string readers.
#include <vector>
#include "store_fixture.h"

using Toks = std::vector<std::string>;


TEST_F(StoreTest, WordNumberAndCharacterTokens) {
    struct Row {
        const char* text;
        Toks tokens;  // "" for a single character token
    };
    // The dot and the underscore continue a word, so Abc_1.x is one token, while an underscore
    // ends a number, so 12_3 gives 12 and _3. The two characters of <= arrive separately. A
    // comment separates words as a blank would.
    const Row rows[] = {
        {"Abc_1.x(y)", {"Abc_1.x", "", "y", ""}},
        {"0x1F 1Fh 1010b 12_3", {"0x1F", "1Fh", "1010b", "12", "_3"}},
        {"'a' '\\'' ';' x", {"'a'", "'\\''", "';'", "x"}},
        {"a<=b", {"a", "", "", "b"}},
        {"ab/**/cd", {"ab", "cd"}},
    };
    for (const Row& r : rows) {
        // The extra word keeps the look past the last checked token inside the store; running out
        // of text there would end the whole test program.
        load(std::string(r.text) + " tail\n");
        Toks got;
        for (std::size_t i = 0; i < r.tokens.size(); ++i) got.push_back(take());
        EXPECT_EQ(got, r.tokens) << r.text;
    }
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(StoreTest, PendingTokenIsReturnedAgainUntilTaken) {
    load("first second tail\n");
    source::next_token();
    source::SrcPos at = source::tok_pos;
    source::next_token();
    EXPECT_STREQ(source::token_raw, "first");
    EXPECT_EQ(source::tok_pos.col, at.col);
    // The stream already stands behind the blanks that follow the pending word, on the start of
    // second.
    EXPECT_EQ(source::cur_char, 's');
    source::take_token();
    source::next_token();
    EXPECT_STREQ(source::token_raw, "second");
    EXPECT_EQ(source::tok_pos.col, 7);
}

TEST_F(StoreTest, KeywordsCompareLowerCaseNamesKeepTheirCase) {
    load("INPUT Input Abc abc tail\n");
    source::next_token();
    EXPECT_TRUE(source::token_is("input"));
    EXPECT_STREQ(source::token_raw, "INPUT");
    source::take_token();
    source::next_token();
    EXPECT_TRUE(source::token_is("input"));
    source::take_token();
    source::next_token();
    std::string first = source::token_raw;
    source::take_token();
    source::next_token();
    EXPECT_NE(first, std::string(source::token_raw));
    EXPECT_STREQ(source::token, "abc");
    EXPECT_TRUE(source::is_statement_start("input"));
    EXPECT_FALSE(source::is_statement_start("end"));
    EXPECT_TRUE(source::is_reserved("V1.Break"));
    EXPECT_FALSE(source::is_reserved("ff_attrib"));
}

TEST_F(StoreTest, LongWordsAreCutToFortyCharacters) {
    struct Row {
        int length;
        bool reported;
    };
    // Length 40 is kept whole yet reported, so 39 is the longest word that passes without a
    // message; of 45 characters the last five are dropped.
    for (Row r : {Row{39, false}, Row{40, true}, Row{45, true}}) {
        base::last_file_printed[0] = '\0';
        std::string word;
        for (int i = 0; i < r.length; ++i) word += static_cast<char>('a' + i % 26);
        load(word + " next tail\n");
        // The captured output grows from row to row, so only what is printed after this offset
        // belongs to the current row.
        long before = static_cast<long>(diagnostics().size());
        std::string got = take();
        EXPECT_EQ(got, word.substr(0, 40)) << r.length;
        EXPECT_EQ(take(), "next") << r.length;
        std::string printed = diagnostics().substr(static_cast<std::size_t>(before));
        if (r.reported) {
            // Reported where the cut happened; checking goes on.
            EXPECT_NE(printed.find(" ** error ** line:   1  col:  41   string too long\n"),
                      std::string::npos)
                << printed;
            EXPECT_EQ(base::max_severity, 3);
        } else {
            EXPECT_EQ(printed, "") << r.length;
        }
        // Without the reset, the 3 left by the row for 40 would satisfy the check in the row for
        // 45.
        base::max_severity = 0;
    }
}

TEST_F(StoreTest, PositionsNameLineColumnAndMacroText) {
    load("#define N 12\n\tx  N\n  y tail\n");
    source::next_token();
    EXPECT_EQ(source::tok_pos.seg->line, 2);
    // The tab advances to column 8, so x stands in 9 and N, after two blanks, in 12.
    EXPECT_EQ(source::tok_pos.col, 9);
    source::take_token();
    source::next_token();
    EXPECT_STREQ(source::token_raw, "12");
    ASSERT_NE(source::tok_pos.seg->origin, nullptr);
    EXPECT_EQ(source::tok_pos.seg->origin->column, 12);
    EXPECT_EQ(source::tok_pos.col, 11);
    source::take_token();
    source::next_token();
    EXPECT_EQ(source::tok_pos.seg->line, 3);
    EXPECT_EQ(source::tok_pos.col, 3);
}

TEST_F(StoreTest, SeekingToATokenMarkReadsTheTokenAgain) {
    load("#define B beta\nalpha B gamma\ndelta;\n");
    EXPECT_EQ(take(), "alpha");
    source::next_token();
    // The mark lies in the text of macro B, so a seek to it must also restore the way back to
    // gamma.
    source::Mark at_beta = source::tok_mark;
    source::SrcPos beta_pos = source::tok_pos;
    source::take_token();
    EXPECT_EQ(take(), "gamma");
    EXPECT_EQ(take(), "delta");

    source::seek_source(at_beta);
    EXPECT_FALSE(source::token_pending());
    source::next_token();
    EXPECT_STREQ(source::token_raw, "beta");
    EXPECT_EQ(source::tok_pos.seg, beta_pos.seg);
    EXPECT_EQ(source::tok_pos.col, beta_pos.col);
    source::take_token();
    EXPECT_EQ(take(), "gamma");

    // After a rewind reading starts again at the first character.
    source::rewind_source();
    EXPECT_EQ(take(), "alpha");
}

TEST_F(StoreTest, StringReadersInterpretEscapes) {
    load("\"a\\tb\\n\\\"c\\\\\" next \"too;long\" x; tail more\n");
    char buf[16];
    // The limit is one less than the array, leaving room for the terminating null; the text
    // shrinks to seven characters once its escapes are interpreted.
    ASSERT_EQ(source::read_quoted(buf, 15), 0);
    EXPECT_STREQ(buf, "a\tb\n\"c\\");
    EXPECT_EQ(source::cur_char, 'n');
    EXPECT_EQ(take(), "next");
    char small[5];
    EXPECT_EQ(source::read_quoted(small, 4), 1);
    // Reported at the opening quote; the text is passed over to its closing
    // quote first, so the ';' inside it does not end the skipped statement.
    EXPECT_NE(diagnostics().find("col:  20   string too long"), std::string::npos) << diagnostics();
    EXPECT_EQ(take(), "tail");
}

TEST_F(StoreTest, ReadWordAndReadName) {
    load("word_1.x( ; \"quoted\" abcdef ; tail more\n");
    char buf[16];
    ASSERT_EQ(source::read_word(buf, 15), 0);
    EXPECT_STREQ(buf, "word_1.x");
    EXPECT_EQ(source::read_word(buf, 15), 1);  // '(' begins no word
    EXPECT_NE(diagnostics().find("col:   9   unexpected character"), std::string::npos);
    // The failure above skipped through the semicolon, so reading resumes at the quote. read_name
    // takes a quoted or a bare word, and its limit is the full array size, counting the
    // terminating null.
    ASSERT_EQ(source::read_name(buf, 16), 0);
    EXPECT_STREQ(buf, "quoted");
    char small[4];
    EXPECT_EQ(source::read_name(small, 4), 1);  // three characters fit, six do not
    EXPECT_NE(diagnostics().find("col:  22   string too long"), std::string::npos);
    EXPECT_EQ(take(), "tail");
}

TEST_F(StoreTest, IdentifierRule) {
    EXPECT_TRUE(source::is_identifier("_a.b9"));
    EXPECT_TRUE(source::is_identifier(".x"));
    EXPECT_TRUE(source::is_identifier(std::string(32, 'a')));
    // A word of 33 to 39 characters is thus read without a message but is no identifier.
    EXPECT_FALSE(source::is_identifier(std::string(33, 'a')));
    EXPECT_FALSE(source::is_identifier("9a"));
    EXPECT_FALSE(source::is_identifier("a-b"));
    EXPECT_FALSE(source::is_identifier(""));
}

TEST_F(StoreTest, SkipCommaStepsOnlyOverAComma) {
    load(", x\n");
    EXPECT_EQ(source::skip_comma(), ',');
    EXPECT_EQ(source::cur_char, 'x');
    // Without a comma the current character is returned and the stream stays put.
    EXPECT_EQ(source::skip_comma(), 'x');
    EXPECT_EQ(source::cur_char, 'x');
}

TEST(TokenizerDeathTest, ReadingPastTheEndOfTheStoreEndsTheRun) {
    // The statement runs in a child process, so its exit and change of directory leave the other
    // tests alone. Column 5 is the line end behind the four letters of last.
    EXPECT_EXIT(
        {
            load_for_death_test("last\n", 1);
            source::next_token();  // "last", then the blanks behind it run out
        },
        ::testing::ExitedWithCode(2), "line:   1  col:   5   missing end statement");
}
