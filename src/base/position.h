// Places in the source store: the text segments that hold the preprocessed
// source, positions that name file, line and column, and marks from which
// reading resumes.  Every layer reports and remembers places in these terms.
#pragma once

namespace base {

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

}  // namespace base
