// The option words of the command line: arguments that start with two
// dashes, such as --vcd FILE.  Their letters may be in any case; a value
// follows as the next argument or after '='.
#pragma once
#include <cstdio>

namespace driver {

struct OptionWord {
    // When a word acts: in its place on the line; before every other
    // argument (the words that shape the messages); or alone, ending the run
    // before anything is opened (--help, --version).
    enum When { InOrder, Early, EndsRun };
    const char* word;        // in lower case, without the dashes
    const char* value_name;  // null when the word takes no value
    const char* help;        // one line of --help
    void (*apply)(const char* value);
    When when;
};

extern const OptionWord option_words[];
extern const int option_word_count;

// A fault on the command line: the text, in the form of the messages, to
// stream; ends the run with status 2.
[[noreturn]] void command_line_error(FILE* stream, const char* text);
// "error trying to open file NAME" as a command-line error.
[[noreturn]] void cannot_open(FILE* stream, const char* name);

// --help: the option list of -H and the option words, on standard output.
void print_long_help();

}  // namespace driver
