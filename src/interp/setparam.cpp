// The setparam statement: changes one output setting, in both passes.
#include "base/settings.h"

#include "base/diag.h"
#include "base/run.h"
#include "interp/expr.h"
#include "interp/stmt.h"
#include "sim/kernel.h"
#include "source/string_char.h"
#include "source/tokenizer.h"

namespace interp {

using namespace cells;

using namespace settings;
using base::Msg;
using base::Severity;

namespace {

constexpr int VALUE_TEXT_MAX = 1023;

bool pass2() { return base::pass_no == 2; }


// A quoted value, escapes interpreted and line ends dropped.  A text longer
// than VALUE_TEXT_MAX is still read up to its closing quote before it is
// reported, so that the rest of the statement is skipped from behind the
// text and not from inside it.
bool quoted_value(char* text) {
    source::SrcPos open = source::cur_pos;
    source::next_char();
    int n = 0;
    bool too_long = false;
    while (source::cur_char != '"') {
        if (source::cur_char == '\n') {
            source::next_char();
            continue;
        }
        char c = source::string_char();
        if (n < VALUE_TEXT_MAX)
            text[n++] = c;
        else
            too_long = true;
    }
    text[n] = '\0';
    source::skip_char();
    if (too_long) {
        base::report(Msg::StringTooLong, Severity::AbandonStatement, &open);
        return false;
    }
    return true;
}

// A string value: a quoted text or a bare word.  False after a message.
bool string_value(std::string& setting) {
    // read_name keeps one byte of the size for the terminator.
    char text[VALUE_TEXT_MAX + 1];
    if (source::cur_char == '"') {
        if (!quoted_value(text)) return false;
    } else if (source::read_name(text, sizeof text)) {
        return false;
    }
    if (!source::expect(';')) return false;
    if (pass2()) setting = text;
    return true;
}

// YES or NO in any letter case.
bool yes_no_value(int& setting) {
    source::next_token();
    source::SrcPos word_pos = source::tok_pos;
    std::string word = source::token;
    source::take_token();
    if (!source::expect(';')) return false;
    if (word == "yes" || word == "no") {
        if (pass2()) setting = word == "yes";
    } else {
        base::report(Msg::YesOrNoExpected, Severity::ContinueChecking, &word_pos);
    }
    return true;
}

// A constant integer expression within bounds (checked while executing).
bool int_value(int& setting, int low, int high, const source::SrcPos& value_pos) {
    std::int32_t v = 0;
    if (interp::eval_int(true, &v)) return false;
    if (!source::expect(';')) return false;
    if (!pass2()) return true;
    if (v < low || v > high) {
        base::report(Msg::IllegalValue, Severity::AbandonStatement, &value_pos);
        return false;
    }
    setting = v;
    return true;
}

struct StringKey {
    const char* key;
    std::string* setting;
};

}  // namespace

// setparam_stmt: "setparam" key ( quoted_text | word | expr ) ";"
void setparam_statement() {
    source::take_token();
    source::next_token();
    std::string key = source::token_raw;
    source::SrcPos key_pos = source::tok_pos;
    source::take_token();
    source::SrcPos value_pos = source::cur_pos;
    bool ok;
    if (key == "default_polarity") {
        ok = string_value(default_polarity);
        if (!ok) return;
        if (default_polarity == "neg")
            polarity_mode = POL_NEG;
        else if (default_polarity == "pos")
            polarity_mode = POL_POS;
        else if (default_polarity == "prog")
            polarity_mode = POL_PROG;
        else {
            base::report(Msg::IllegalValue, Severity::AbandonStatement, &value_pos);
            return;
        }
    } else if (key == "reformat_extension") {
        ok = yes_no_value(reformat_extension);
    } else if (key == "check_sim_dc") {
        int value = check_sim_dc;
        ok = yes_no_value(value);
        // Switching the check on evaluates every output again, which reports
        // those whose simulated value is don't-care.
        if (value && !check_sim_dc) {
            sim_check_dc = 1;
            base::op_pos = base::stmt_pos;
            sim::eval_outputs();
        }
        check_sim_dc = sim_check_dc = value;
    } else if (key == "chars_per_eqn_line") {
        ok = int_value(chars_per_eqn_line, 0, 32767, value_pos);
    } else if (key == "max_sim_iterations") {
        ok = int_value(max_sim_iterations, 1, 32767, value_pos);
    } else if (key == "default_minlevel") {
        int value = default_minlevel;
        ok = int_value(value, 0, 32767, value_pos);
        if (value >= 63) value = 62;
        if (ok && pass2()) default_minlevel = value;
    } else {
        const StringKey strings[] = {
            {"or_operator", &or_operator},         {"and_operator", &and_operator},
            {"not_operator", &not_operator},       {"assign_operator", &assign_operator},
            {"endeqn_mark", &endeqn_mark},         {"continuation_line", &continuation_line},
            {"zero_value", &zero_value},           {"one_value", &one_value},
            {"name_index_prefix", &name_index_prefix}, {"name_index_suffix", &name_index_suffix},
            {"ff_extension", &ff_extension},
        };
        const StringKey* found = nullptr;
        for (const StringKey& k : strings)
            if (key == k.key) found = &k;
        if (!found) {
            base::report(Msg::UnknownParameter, Severity::AbandonStatement, &key_pos);
            return;
        }
        ok = string_value(*found->setting);
    }
    if (ok) source::skip_char();
}

}  // namespace interp
