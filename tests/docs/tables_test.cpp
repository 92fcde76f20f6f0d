// Checks that the editor grammars and the language reference know every
// keyword and built-in name of the program's own tables, read from the
// sources that define them, so that a word added to a table fails here
// until the grammars and the reference learn it.
// usage: docs_tables SOURCE_DIR
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "shell.h"

namespace {

std::string source_dir;

// The quoted words of the C++ initializer that follows `start` in `text`,
// up to its closing "};".
std::vector<std::string> quoted_words(const std::string& text, const std::string& start, bool first_only) {
    std::vector<std::string> words;
    std::size_t at = text.find(start);
    if (at == std::string::npos) return words;
    std::size_t end = text.find("};", at);
    std::size_t line_start = at;
    while (line_start < end) {
        std::size_t line_end = text.find('\n', line_start);
        if (line_end == std::string::npos || line_end > end) line_end = end;
        std::string line = text.substr(line_start, line_end - line_start);
        for (std::size_t q = line.find('"'); q != std::string::npos; q = line.find('"', q)) {
            std::size_t close = line.find('"', q + 1);
            if (close == std::string::npos) break;
            std::string w = line.substr(q + 1, close - q - 1);
            if (!w.empty()) words.push_back(w);
            q = close + 1;
            if (first_only) break;
        }
        line_start = line_end + 1;
    }
    return words;
}

struct Tables {
    std::vector<std::string> keywords;  // reserved and statement-start words
    std::vector<std::string> builtins;
};

Tables program_tables() {
    Tables t;
    std::string kw = docs_test::read_file(source_dir + "/src/source/keywords.cpp");
    for (const char* table : {"reserved_keywords[] = {", "statement_start_keywords[] = {"})
        for (const std::string& w : quoted_words(kw, table, false)) t.keywords.push_back(w);
    // The declaration words, as keyword_kind tells them apart.
    std::string decl = docs_test::read_file(source_dir + "/src/interp/decl.cpp");
    std::size_t body = decl.find("int keyword_kind(");
    std::size_t body_end = decl.find("\n}", body);
    for (std::size_t q = decl.find("w == \"", body); q < body_end; q = decl.find("w == \"", q)) {
        std::size_t close = decl.find('"', q + 6);
        t.keywords.push_back(decl.substr(q + 6, close - q - 6));
        q = close;
    }
    t.builtins = quoted_words(docs_test::read_file(source_dir + "/src/builtins/dispatch.cpp"),
                              "const Builtin table[] = {", true);
    return t;
}

// The words of every alternation "(?:a|b|\\.c)" in the grammar's match
// patterns, with the regular-expression escapes undone.
std::set<std::string> textmate_words(const std::string& json) {
    std::set<std::string> words;
    for (std::size_t at = json.find("(?:"); at != std::string::npos; at = json.find("(?:", at + 3)) {
        std::size_t end = json.find(')', at);
        if (end == std::string::npos) break;
        std::string alt = json.substr(at + 3, end - at - 3), word;
        for (std::size_t i = 0; i <= alt.size(); ++i) {
            if (i == alt.size() || alt[i] == '|') {
                words.insert(word);
                word.clear();
            } else if (alt[i] != '\\') {
                word += alt[i];
            }
        }
    }
    return words;
}

// The words of every "syn keyword GROUP word..." line of a Vim syntax file.
std::set<std::string> vim_words(const std::string& vim) {
    std::set<std::string> words;
    std::size_t start = 0;
    while (start < vim.size()) {
        std::size_t end = vim.find('\n', start);
        if (end == std::string::npos) end = vim.size();
        std::string line = vim.substr(start, end - start);
        start = end + 1;
        if (line.rfind("syn keyword ", 0) != 0) continue;
        std::size_t pos = line.find(' ', 12);  // after the group name
        while (pos != std::string::npos && pos < line.size()) {
            std::size_t b = line.find_first_not_of(' ', pos);
            if (b == std::string::npos) break;
            std::size_t e = line.find(' ', b);
            words.insert(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
            pos = e;
        }
    }
    return words;
}

TEST(EditorGrammars, KnowEveryKeywordAndBuiltin) {
    Tables t = program_tables();
    // The tables were found: a source that moved would otherwise pass empty.
    ASSERT_FALSE(t.keywords.empty()) << "no keyword table in src/source/keywords.cpp";
    ASSERT_TRUE(std::find(t.keywords.begin(), t.keywords.end(), "flip_flop") != t.keywords.end())
        << "no declaration words in keyword_kind of src/interp/decl.cpp";
    ASSERT_FALSE(t.builtins.empty()) << "no built-in table in src/builtins/dispatch.cpp";

    const std::string tm_path = source_dir + "/editors/vscode/syntaxes/zarb.tmLanguage.json";
    const std::string vim_path = source_dir + "/editors/vim/syntax/zarb.vim";
    std::set<std::string> tm = textmate_words(docs_test::read_file(tm_path));
    std::set<std::string> vim = vim_words(docs_test::read_file(vim_path));
    for (const auto* list : {&t.keywords, &t.builtins}) {
        for (const std::string& w : *list) {
            EXPECT_TRUE(tm.count(w)) << tm_path << " does not know \"" << w << "\"";
            EXPECT_TRUE(vim.count(w)) << vim_path << " does not know \"" << w << "\"";
        }
    }
}

// Whether `word` stands in `text` as a whole word (letters, digits, '_' and
// '.' belong to words), in any letter case.
bool has_word(const std::string& text, const std::string& word) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string t = lower(text), w = lower(word);
    auto in_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
    for (std::size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) {
        bool starts = at == 0 || !in_word(t[at - 1]);
        bool ends = at + w.size() == t.size() || !in_word(t[at + w.size()]);
        if (starts && ends) return true;
    }
    return false;
}

TEST(LanguageReference, DescribesEveryKeywordAndBuiltin) {
    Tables t = program_tables();
    ASSERT_FALSE(t.builtins.empty());
    const std::string ref_path = source_dir + "/docs/language.md";
    std::string ref = docs_test::read_file(ref_path);
    for (const std::string& w : t.keywords)
        EXPECT_TRUE(has_word(ref, w)) << ref_path << " never mentions the keyword \"" << w << "\"";
    // Each built-in has a row in a table of the reference: `name(...)`.
    for (const std::string& b : t.builtins)
        EXPECT_NE(ref.find("| `" + b + "("), std::string::npos)
            << ref_path << " has no table row for the built-in " << b;
}

TEST(EditorGrammars, DesignFilesAreRecognised) {
    std::string ftdetect = docs_test::read_file(source_dir + "/editors/vim/ftdetect/zarb.vim");
    EXPECT_NE(ftdetect.find("*.src"), std::string::npos);
    EXPECT_NE(ftdetect.find("setfiletype zarb"), std::string::npos);
    std::string manifest = docs_test::read_file(source_dir + "/editors/vscode/package.json");
    EXPECT_NE(manifest.find("\".src\""), std::string::npos);
    EXPECT_NE(manifest.find("./syntaxes/zarb.tmLanguage.json"), std::string::npos);
    EXPECT_NE(manifest.find("\"source.zarb\""), std::string::npos);
    std::string grammar = docs_test::read_file(source_dir + "/editors/vscode/syntaxes/zarb.tmLanguage.json");
    EXPECT_NE(grammar.find("\"scopeName\": \"source.zarb\""), std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: docs_tables SOURCE_DIR\n");
        return 2;
    }
    source_dir = argv[1];
    return RUN_ALL_TESTS();
}
