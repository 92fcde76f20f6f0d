// Files of a run: opening files for reading, keeping the files a run reads
// safe from being opened for output, and checked writes.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace base {

// Opens a file for reading ("r"); a directory is no file and does not open.
// Null when nothing opened.  A file opened is remembered as one that the run
// reads (is_input_file), unless keep is false: a file that the run itself
// wrote or exchanges with another program (the external minimizer's answer).
FILE* open_read(const char* name, bool keep = true);

// Remembers a file that the run reads (the source, a data file) by its
// identity, so that no name for it can be opened for output later.  A name
// that names no file is ignored.
void keep_input_identity(const char* name);
// True when name is an existing file that the run reads: one remembered by
// keep_input_identity or opened by open_read, the source file or an open
// data file.
bool is_input_file(const char* name);

// Checked writes.  Every write to an output, trace or diagnostics stream goes
// through these; streams stay buffered, and the first write or flush that
// fails ends the run with message 85, reported once.
void out_text(FILE* f, std::string_view text);
void out_format(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void out_vformat(FILE* f, const char* format, std::va_list ap);
void out_flush(FILE* f);
// Closes a stream that was written to, checked like a write.
void out_close(FILE* f);

// True once a write has failed; the run then ends with status 2.
extern bool write_failed;

}  // namespace base
