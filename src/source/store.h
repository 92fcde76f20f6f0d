// The source store: every source file, preprocessed once, kept in memory as a
// chain of text segments.  Both passes and every function call read from here.
#pragma once
#include <string_view>
#include "base/position.h"

namespace source {

using base::MacroOrigin;
using base::Segment;
using base::SrcPos;
using base::Mark;

extern Segment* store_head;

// Reads zarb.def and the source file (already opened by the driver as
// base::source_file, named base::source_name) into the store.  Ends the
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
