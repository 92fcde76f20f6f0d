// The output files of a run: the equation files, the diagnostics file (-L),
// the trace file (-T), the waveform and the files written whole at the end.
//
// A name given for output is opened at once, so that one that cannot be
// opened is refused where it is named, but a file that exists is emptied
// only when the outputs are settled, after the sources are loaded: a name
// that turns out to be one of the files the run has read (an #include file,
// zarb.def) is refused then and the file keeps what it held.  Two names for
// the same file are refused when the second is named.
#pragma once
#include <cstdio>
#include <string_view>

namespace base {

enum class OutputRole {
    Equations,  // an output file of the command line
    List,       // the diagnostics file of -L
    Trace,      // the trace file of -T
    Waveform,   // the --vcd file
    WholeFile,  // written whole at the end of the run (write_whole_file)
};

// Opens name for writing without emptying it (before the outputs are
// settled: settle_outputs empties it).  Null when it cannot be
// opened, is a file that the run reads, or names a file already named for
// output.  The name is kept by pointer: it must live as long as the run
// (a command-line argument does).
FILE* open_output(const char* name, OutputRole role);

// Closes a stream that open_output gave, checked like a write; its name may
// be named for output again.
void close_output(FILE* f);

// -L: opens the diagnostics file like open_output; until the outputs are
// settled error_stream holds what is written in memory, and settling writes
// it to the file.  False when the file cannot be named for output.
bool open_list_output(const char* name);

// Names a file that the run writes whole at its end: refused (false) like
// open_output, but nothing is opened.
bool reserve_output(const char* name, OutputRole role = OutputRole::WholeFile);

// True when name is a file already named for output; role is then the role
// of the output it was named for first.
bool is_output_file(const char* name);
bool is_output_file(const char* name, OutputRole& role);

// After loading: every output named so far is checked against the files
// that the run has read.  The first one that is such a file is left as it
// was and returned with its role; every other is emptied, and the
// diagnostics held in memory go to the -L file.  Null when none is refused.
// Settling a second time does nothing.
const char* settle_outputs(OutputRole& role);

// Writes content to name through a temporary file beside it that is renamed
// into place only when it is complete, so a failed write leaves what the
// file held.  False (and the temporary file removed) on any failure, with
// errno saying why.
bool write_whole_file(const char* name, std::string_view content);

}  // namespace base
