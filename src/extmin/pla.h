// PLA text: reading the files extmin is given and writing its results.
//
// Column order: of the ni input characters of a term line, character p
// belongs to input ni-1-p (the last character is input 0); the same for the
// outputs.  Input i is engine variable i; output j is bit j of the output
// part (see mcube.h).
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include "extmin/mcube.h"
#include "extmin/pla_text.h"

namespace extmin {

struct Pla : PlaText {
    Block* on = nullptr;     // terms with "1" or "4": their ON outputs
    Block* dc = nullptr;     // terms with "-" or "2" (types fd, fdr)
    Block* off = nullptr;    // terms with "0" (types fr, fdr)
    std::string name;        // the file name, for messages
};

// Reads the PLA text of the file; the engine is set up for its .i and .o
// (which must equal those of `match` when given).  On failure `err` gets
// "FILE:LINE: message" (or "FILE: message") and false is returned.
// (The text is read by pla_scan: pla_text.h says what it accepts.)
bool pla_read_file(const char* path, Pla& p, std::string& err, const Pla* match = nullptr);
bool pla_parse(std::string_view text, const char* name, Pla& p, std::string& err,
               const Pla* match = nullptr);
void pla_free(Pla& p);

// Writes a PLA block: the header of `shape` (its .i, .o and names), the
// type, .p with the number of terms written, the terms of f ("1" marks),
// for fd and fdr the terms of dc ("-" marks), for fr and fdr those of off
// ("0" marks); ".e" at the end.  The writes are checked: a failure ends the
// program (see main.cpp).
void pla_write(std::FILE* out, const Pla& shape, const Block* f, int type, const Block* dc, const Block* off);

// One term as PLA characters (inputs, a blank, outputs with `mark` for the
// outputs of the term and `other` elsewhere).
std::string term_text(const Word* v, const Word* c, char mark, char other);

}  // namespace extmin
