// The preprocessor's character reader, used by the loader only: files on the
// include stack, comments, strings, directives and the macro table.
#pragma once
#include <cstddef>
#include "base/diag.h"

namespace source {

constexpr int END_OF_INPUT = -1;

// One character of preprocessed text with the place where it stood.
struct PChar {
    int ch;              // the character, a line end, or END_OF_INPUT
    int line;
    int col;             // tab stops of 8
    bool after_comment;  // a comment was removed right before it
    bool in_string;      // it lies inside a string literal (opening quote excluded)
    bool string_open;    // a string literal is open after it
};

// The body of a defined name: where it was defined and its text.
struct MacroBody {
    int line;
    int column;
    const char* file;
    std::size_t len;
    char text[1];
};

constexpr int MACRO_NAME_MAX = 32;

// Empties the macro table and the conditional state, makes the source file
// level 0 and opens zarb.def above it when it can be found.
void pp_start();
// The next character of preprocessed text.
PChar pp_next();
// Requests made after the end of the source file.
int pp_end_counter();
// 0 while text is taken; above 0 inside a false conditional region.
int pp_skip_depth();
bool pp_has_macros();
const MacroBody* pp_find_macro(const char* name, std::size_t len);
// Releases the macro table once loading is over.
void pp_finish();

// Preprocessor messages: plain texts with a line number of the file being
// read.  Severity::AbandonStatement passes over the rest of the physical
// line; Severity::ContinueChecking goes on where it stands.
void pp_report(const char* text, base::Severity severity, int line);

}  // namespace source
