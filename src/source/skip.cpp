// The statement skippers: after an error, and over branches and bodies that
// are not run.
#include <cstring>
#include "base/diag.h"
#include "base/guards.h"
#include "base/run.h"
#include "source/tokenizer.h"

namespace source {

using base::Msg;
using base::Severity;

namespace {

// Steps over a string literal that starts at cur_char; a backslash inside it
// takes the next character with it.
void skip_string() {
    next_char();
    while (cur_char != '"') {
        if (cur_char == '\\') next_char();
        next_char();
    }
    skip_char();
}

// Blocks and else-chains nest through recursion here too.
int skip_nesting = 0;

}  // namespace

// Steps over the parenthesised header of a conditional or loop, with nested
// parentheses, strings and character constants.  False, stopping where it
// stands, when a ';' or a brace shows that the text is no such header.
static bool skip_header() {
    if (cur_char != '(') return false;
    int depth = 0;
    for (;;) {
        if (cur_char == '"') {
            skip_string();
            continue;
        }
        if (cur_char == '\'') {
            next_token();
            take_token();
            continue;
        }
        if (cur_char == ';' || cur_char == '{' || cur_char == '}') return false;
        if (cur_char == '(') {
            ++depth;
        } else if (cur_char == ')' && --depth == 0) {
            skip_char();
            return true;
        }
        skip_char();
    }
}

namespace {

}  // namespace

void skip_statement() {
    base::NestingGuard nesting(skip_nesting);
    token_raw[0] = '\0';
    if (cur_char != '{') {
        for (;;) {
            if (cur_char == ';') {
                skip_char();
                break;
            }
            if (cur_char == '}') break;
            if (cur_char == '{') {
                skip_statement();
                break;
            }
            if (cur_char == '"') {
                skip_string();
            } else if (cur_char == '\'') {
                // A character constant such as ';' or '}' ends nothing.
                next_token();
                take_token();
            } else {
                skip_char();
            }
        }
    } else {
        skip_char();
        while (cur_char != '}') skip_one_statement();
        skip_char();
    }
    tok_mark = cur_mark;
}

void skip_one_statement() {
    base::NestingGuard nesting(skip_nesting);
    next_token();
    if (token_raw[0] == '\0') {
        skip_statement();
    } else if (std::strcmp(token, "for") == 0 || std::strcmp(token, "while") == 0) {
        take_token();
        if (skip_header())
            skip_one_statement();
        else
            skip_statement();
    } else if (std::strcmp(token, "if") == 0) {
        skip_if_else();
    } else if (std::strcmp(token, ".if") == 0) {
        skip_dot_if_else();
    } else if (std::strcmp(token, "end") == 0 && base::pass_no == 1) {
        base::report(Msg::PrematureEnd, Severity::ContinueChecking, &tok_pos);
        base::exit_run(2);
    } else {
        skip_statement();
    }
}

namespace {

// The condition, then the statement it governs as a whole statement: a
// governed conditional with an else of its own takes that else with it, so
// the else left behind is this conditional's own.
void skip_conditional(const char* else_word) {
    take_token();
    if (skip_header())
        skip_one_statement();
    else
        skip_statement();
    next_token();
    if (std::strcmp(token, else_word) == 0 && token_raw[0] != '\0') {
        take_token();
        skip_one_statement();
    }
}

}  // namespace

void skip_if_else() { skip_conditional("else"); }
void skip_dot_if_else() { skip_conditional(".else"); }

}  // namespace source
