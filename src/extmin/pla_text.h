// The reading of PLA text, shared by extmin and the benchmarks: the
// header (.i, .o, .type, names) and each term's characters, with the
// conventions of the field's tools.  Nothing here knows cubes.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace extmin {

enum PlaType { TYPE_F = 1, TYPE_FD = 2, TYPE_FR = 3, TYPE_FDR = 4 };

struct PlaText {
    int ni = -1;
    int no = -1;
    int type = TYPE_FD;      // the default when no .type is given
    std::string ilb, ob;     // names as given, blank-separated (may be empty)
    std::string notes;       // "FILE:LINE: ..." lines on what was ignored (for -v)
};

// Called with the ni + no characters of each term (inputs '0' '1' '-' '2',
// outputs '0' '1' '-' '~' '2' '3' '4') and the line it starts on; false
// stops the reading (the callee sets the message).
using TermFn = std::function<bool(std::string_view chars, long line)>;

// Reads PLA text into h, calling `term` for every term.  On failure `err`
// gets "NAME:LINE: message" (or "NAME: message") and false is returned.
//
// What is read: lines before .i and .o are known that are no command (a
// title) are skipped; of a term line only the .i + .o characters of the
// term count (blanks, tabs and '|' between them are skipped, a term may go
// on over several lines) and the rest of the line is skipped unread; .ilb
// and .ob take exactly .i and .o names, any words over as many lines as
// they take; .p, .phase, .pair and .label are read without effect, an
// unknown command is skipped (both noted in h.notes); '#' starts a comment
// line; .e or .end ends the text.  No line is held whole: a word (keyword,
// argument, name) is at most 4096 characters, and a NUL character is an
// error (no text holds one).
bool pla_scan(std::string_view text, const char* name, PlaText& h, const TermFn& term, std::string& err);
// The same for a file; "cannot open" and read errors name the file.
bool pla_scan_file(const char* path, PlaText& h, const TermFn& term, std::string& err);

}  // namespace extmin
