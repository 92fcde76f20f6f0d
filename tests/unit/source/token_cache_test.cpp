// The token cache: reading a place again gives exactly what reading its
// characters gave, whether the stream got there by a rewind, a seek, an
// include file or a macro's text.
#include <vector>

#include "base/mem.h"
#include "source/token_cache.h"
#include "store_fixture.h"

namespace {

// One token as the layers above see it: its text, where it starts, and the
// character the stream stands on after it.
struct Seen {
    std::string raw, lower, file;
    int line, col;
    char after;
    int after_col;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Seen& s) {
    return o << s.raw << "/" << s.lower << "@" << s.file << ":" << s.line << ":" << s.col << " then '"
             << s.after << "'@" << s.after_col;
}

// The texts of the tokens from here up to and including end, as a
// parser that takes each in turn reads them.
std::vector<std::string> words_to_end() {
    std::vector<std::string> out;
    for (;;) {
        source::next_token();
        out.push_back(source::token_raw);
        if (out.back() == "end") break;
        source::take_token();
    }
    return out;
}

// Reads every token up to the word end; single character tokens are stepped
// over and recorded with an empty text.  `cached` counts the word
// tokens that came out of the cache.
std::vector<Seen> read_all(int* cached = nullptr) {
    std::vector<Seen> out;
    for (int guard = 0; guard < 1000; ++guard) {
        source::next_token();
        const source::SrcPos& p = source::tok_pos;
        out.push_back({source::token_raw, source::token, p.seg ? p.seg->file : "", p.seg ? p.seg->line : 0,
                       p.col, source::cur_char, source::cur_pos.col});
        if (source::token_raw[0] == '\0') {
            source::skip_char();
        } else {
            if (cached && source::token_entry) ++*cached;
            if (std::strcmp(source::token, "end") == 0) break;
            source::take_token();
        }
    }
    return out;
}

}  // namespace

TEST_F(StoreTest, RereadingAfterRewindMatchesTheFirstReadingAndUsesTheCache) {
    write_file("inc.h", "Inner_Name = 0x1F;\n  deeper(1010b);\n");
    load("#define WIDTH Wide_Value + 3\n"
         "Alpha = WIDTH;\n"
         "#include \"inc.h\"\n"
         "  beta\t= 'x' + WIDTH * Alpha;  /* note */ end;\n");
    const std::vector<Seen> first = read_all();
    ASSERT_GT(first.size(), 20u);
    // The include file's tokens carry its name, the macro's tokens their own
    // place in the text of the definition.
    bool saw_include = false, saw_macro = false;
    for (const Seen& s : first) {
        saw_include |= s.raw == "Inner_Name" && s.file == "inc.h" && s.line == 1;
        saw_macro |= s.raw == "Wide_Value";
    }
    EXPECT_TRUE(saw_include);
    EXPECT_TRUE(saw_macro);

    for (int pass = 1; pass <= 2; ++pass) {
        base::pass_no = pass;
        source::rewind_source();
        int cached = 0;
        EXPECT_EQ(read_all(&cached), first) << "pass " << pass;
        EXPECT_GT(cached, 10) << "the second reading comes from the cache";
    }
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(StoreTest, SeekingIntoTheMiddleReadsOnFromThere) {
    write_file("inc.h", "gamma delta\n");
    load("alpha beta\n#include \"inc.h\"\nepsilon end;\n");
    std::vector<source::Mark> marks;
    std::vector<std::string> words;
    for (;;) {
        source::next_token();
        marks.push_back(source::tok_mark);
        words.push_back(source::token_raw);
        if (words.back() == "end") break;
        source::take_token();
    }
    ASSERT_EQ(words, (std::vector<std::string>{"alpha", "beta", "gamma", "delta", "epsilon", "end"}));
    // Seek to each token in turn, backwards, and read the rest: every seek
    // finds the same tokens, first from the characters and then cached.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = marks.size(); i-- > 0;) {
            source::seek_source(marks[i]);
            const std::vector<std::string> rest = words_to_end();
            EXPECT_EQ(rest, std::vector<std::string>(words.begin() + static_cast<long>(i), words.end()))
                << "from " << words[i] << " round " << round;
        }
    }
}

TEST_F(StoreTest, AMacroUsedTwiceGoesOnAfterEachUseOfItsText) {
    // Both uses read the same text of the definition; what follows each use
    // differs, and a reading from the cache must not jump from the first
    // use to what follows the second or the other way round.
    load("#define P pre\nP fix P end;\n");
    std::vector<std::string> words;
    for (int round = 0; round < 2; ++round) {
        source::rewind_source();
        const std::vector<std::string> got = words_to_end();
        if (round == 0) words = got;
        else EXPECT_EQ(got, words);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"pre", "fix", "pre", "end"}));
}

// A long source costs the store at most four times its size beyond a fixed
// base, however many of its tokens are read: the token cache stops growing
// at a bound, and an entry keeps no copy of the text or of the stream.
TEST_F(StoreTest, ALongSourceCostsAtMostFourTimesItsSizeBeyondAFixedBase) {
    std::string text = "inp a[8];\nint i, k;\n";
    for (int n = 0; text.size() < 4'000'000; ++n)
        text += "i = i + " + std::to_string(n % 97) + ";  k = (k * 3 + i) & 255;\n";
    text += "end;\n";
    const long start = base::mem_in_use;
    base::mem_peak = start;
    load(text);
    long words = 0, cached = 0;
    for (int pass = 0; pass < 2; ++pass) {
        source::rewind_source();
        for (;;) {
            source::next_token();
            if (source::token_raw[0] == '\0') {
                if (source::store_ended()) break;
                source::skip_char();
                continue;
            }
            ++words;
            if (source::token_entry) ++cached;
            if (std::strcmp(source::token, "end") == 0) break;
            source::take_token();
        }
    }
    const long size = static_cast<long>(text.size());
    constexpr long FIXED_BASE = 32L << 20;
    EXPECT_LE(base::mem_peak - start, 4 * size + FIXED_BASE) << words << " words read";
    // The cache still serves what it holds.
    EXPECT_GT(cached, 200'000);
}
