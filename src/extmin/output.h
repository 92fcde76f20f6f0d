// The file a result is written to.  A regular file is never changed in
// place: the result goes to a temporary file beside it, which replaces the
// target by a rename only when it is complete, so a failed or interrupted
// run leaves the old file as it was.  A device or a pipe is written
// directly.
#pragma once
#include <cstdio>
#include <string>

namespace extmin {

// Non-empty (a message naming the file and what to do) when `out` names the
// same file as `in`, under any name.
std::string output_is_input(const char* out, const char* in);

// Opens the stream for `path`; null with a message in err when it cannot.
std::FILE* output_open(const char* path, std::string& err);

// Closes the stream (checked like every write) and moves the temporary file
// into place; false with a message in err when the rename fails.
bool output_commit(std::FILE* f, std::string& err);

// Removes the temporary file being written, if any.  Safe in a signal
// handler.
void output_discard();

}  // namespace extmin
