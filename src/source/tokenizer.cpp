// Tokenizer (first version: an empty stream).
#include "source/tokenizer.h"

namespace source {

char cur_char = ' ';
char next_ch = ' ';
SrcPos cur_pos;
SrcPos next_pos;
Mark cur_mark;
char token_raw[TOKEN_BUF];
char token[TOKEN_BUF];
SrcPos tok_pos;
Mark tok_mark;

void next_char() {}
void skip_blanks() {}
void skip_char() {}
void next_token() {}
void take_token() { token_raw[0] = '\0'; }
bool token_is(const char*) { return false; }
void rewind_source() {}
void seek_source(Mark) {}
interp::Cell* read_string_value() { return nullptr; }
int read_quoted(char*, int) { return 1; }
int read_word(char*, int) { return 1; }
int read_name(char*, int) { return 1; }
char skip_comma() { return cur_char; }
void skip_statement() {}
void skip_one_statement() {}
void skip_if_else() {}
void skip_dot_if_else() {}
const char* const reserved_keywords[] = {""};
const char* const statement_start_keywords[] = {""};
bool is_reserved(std::string_view) { return false; }
bool is_statement_start(std::string_view) { return false; }

}  // namespace source
