// The option words of the command line: arguments that start with two
// dashes, such as --vcd FILE.  Their letters may be in any case; a value
// follows as the next argument or after '='.
#pragma once

namespace driver {

struct OptionWord {
    const char* word;        // in lower case, without the dashes
    const char* value_name;  // null when the word takes no value
    const char* help;        // one line of --help
    void (*apply)(const char* value);
    bool ends_run;           // --help, --version: answered before anything else
};

extern const OptionWord option_words[];
extern const int option_word_count;

// --help: the option list of -H and the option words, on standard output.
void print_long_help();

}  // namespace driver
