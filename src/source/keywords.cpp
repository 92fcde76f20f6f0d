// The two keyword tables.
#include <cstring>
#include "source/tokenizer.h"

namespace source {

// Keeps two word lists and answers whether a word is in one of them. Both lookups share one linear
// search, but is_reserved folds ASCII capitals to lower case first while is_statement_start
// compares the word as given.
const char* const reserved_keywords[] = {
    "group", "int", "integer", "inp", "input", "bool", "boolean", "ff", "flipflop", "node",
    "out", "output", "return", "else", "if", ".else", ".if", "end", "for", "while",
    ".switch", "break", "continue", "jump", "xjump", "stay", "xstay", "values", "print",
    "case", "printsim", "printf", "lminimize", "minimize", "univ.igroup", "univ.ffgroup",
    "univ.ndgroup", "univ.outgroup", "univ.inpgroup", "setparam", "v1.break", "v1.continue",
    "v1.return", "",
};

const char* const statement_start_keywords[] = {
    "group", "int", "integer", "inp", "input", "bool", "boolean", "ff", "flipflop", "node",
    "out", "output", "ff_attrib", "node_attrib", "output_attrib", "input_attrib",
    "anyout_attrib", "else", ".else", "case", "",
};

namespace {

bool in_table(const char* const* table, std::string_view word) {
    // The empty string ends the walk, so it must stay the last entry of each table; an empty word
    // therefore matches nothing.
    for (const char* const* p = table; **p; ++p) {
        if (word == *p) return true;
    }
    return false;
}

}  // namespace

bool is_reserved(std::string_view name) {
    char low[33];
    // Cutting at 32 characters cannot cause a false match, because the longest reserved word has
    // 13.
    std::size_t n = name.size() < 32 ? name.size() : 32;
    for (std::size_t i = 0; i < n; ++i) {
        char c = name[i];
        low[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return in_table(reserved_keywords, std::string_view(low, n));
}

// "Group" is not found here, though is_reserved accepts it.
bool is_statement_start(std::string_view word) { return in_table(statement_start_keywords, word); }

}  // namespace source
