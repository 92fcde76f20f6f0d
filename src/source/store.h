// The source store: every source file, preprocessed once, kept in memory as a
// chain of text segments.  Both passes and every function call read from here.
#pragma once
#include <string_view>

namespace source {

// Where a macro name stood when its body was put in its place.
struct MacroOrigin {
    int line;
    int column;
    const char* file;
};

// One run of text on one line of one file.  Never holds a newline.
struct Segment {
    Segment* next;
    int line;                   // line number in its file, from 1
    int column;                 // column of text[0], from 1 (tab stops of 8)
    const char* file;           // file name as written
    const MacroOrigin* origin;  // set when the text is a macro body
    int len;                    // number of characters in text
    char* text;                 // zero-terminated, allocated with the segment
};

// A source position: the segment supplies file, line and macro origin; col is
// the absolute column (segment column + offset).
struct SrcPos {
    const Segment* seg = nullptr;
    int col = 0;
};

// A store mark: where reading can resume.
struct Mark {
    const Segment* seg = nullptr;
    int off = 0;
};

extern Segment* store_head;

// Reads zarb.def and the source file (already opened by the driver as
// driver::source_file, named driver::source_name) into the store.  Ends the
// run on fatal errors.  A store left by an earlier call is released first.
void load_source();

// Releases every segment of the store.
void free_store();

// Opens a file on the next include level; false when no file could be opened.
bool open_include(const char* name);

// Name of the file now being read by the preprocessor (innermost level).
const char* reading_file_name();

// Discards the rest of the physical line being read, up to and including its
// line end; false when the file ended first.
bool pp_discard_line();

// At most 32 characters; a letter, '_' or '.' first, then letters, digits,
// '_' or '.'.
bool is_identifier(std::string_view text);

}  // namespace source
