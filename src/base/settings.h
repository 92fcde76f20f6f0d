// Output settings: the look of equations, polarity and simulation limits.
#pragma once
#include <string>

namespace settings {

extern std::string default_polarity;   // "pos", "neg" or "prog"
extern std::string or_operator;
extern std::string and_operator;
extern std::string not_operator;
extern std::string assign_operator;
extern std::string endeqn_mark;
extern std::string continuation_line;
extern std::string zero_value;
extern std::string one_value;
extern std::string name_index_prefix;
extern std::string name_index_suffix;
extern int reformat_extension;         // YES 1, NO 0
extern std::string ff_extension;
extern int check_sim_dc;
extern int chars_per_eqn_line;
extern int max_sim_iterations;
extern int default_minlevel;

// Polarity mode beside the default_polarity text.
constexpr int POL_POS = 1;
constexpr int POL_NEG = 2;
constexpr int POL_PROG = 4;
extern int polarity_mode;
constexpr char reformat_separator = '.';
extern int sim_check_dc;               // the simulator's copy of check_sim_dc

void init_settings();

}  // namespace settings
