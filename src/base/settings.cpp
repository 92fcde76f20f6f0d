// Output settings: the look of equations, polarity and simulation limits,
// with their start-up values.
#include "base/settings.h"

namespace settings {

// Holds the settings as plain globals, which init_settings puts at their start-up values. The
// strings are empty until that call, while the integers already start with the values it assigns.
// A later call discards any changes made since, so a new setting needs a line there as well as its
// definition here.
std::string default_polarity;
std::string or_operator;
std::string and_operator;
std::string not_operator;
std::string assign_operator;
std::string endeqn_mark;
std::string continuation_line;
std::string zero_value;
std::string one_value;
std::string name_index_prefix;
std::string name_index_suffix;
int reformat_extension = 0;
std::string ff_extension;
int check_sim_dc = 0;
int chars_per_eqn_line = 80;
int max_sim_iterations = 256;
int default_minlevel = 1;
int polarity_mode = POL_POS;
int sim_check_dc = 0;

void init_settings() {
    // Goes with polarity_mode, set to POL_POS below: text and mode describe one setting and have
    // to change together.
    default_polarity = "pos";
    // The line break and four-space indent are part of the operator text itself, the same break
    // that continuation_line holds.
    or_operator = " |\n    ";
    and_operator = " & ";
    not_operator = "!";
    assign_operator = " = ";
    // This text ends with its own newline, so a finished equation needs no further line break.
    endeqn_mark = " ;\n";
    continuation_line = "\n    ";
    zero_value = "0";
    one_value = "1";
    name_index_prefix = "[";
    name_index_suffix = "]";
    reformat_extension = 0;
    ff_extension = ":D";
    check_sim_dc = 0;
    // Set next to check_sim_dc so that the simulator's copy starts out equal to it; nothing here
    // keeps the two equal afterwards.
    sim_check_dc = 0;
    chars_per_eqn_line = 80;
    max_sim_iterations = 256;
    default_minlevel = 1;
    polarity_mode = POL_POS;
}

}  // namespace settings
