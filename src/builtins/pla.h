// PLA files: the reader (readpla, the external minimizer's answer) and the
// writer (writepla, writestd formats 1..4, the external minimizer's input).
#pragma once
#include <cstdio>

#include "builtins/builtin.h"

namespace builtins {

constexpr int PLA_MAX_OUTPUTS = 4096;

// Writing modes.
constexpr int PLA_HEADER = 1;        // .i .o .type, the terms, .e
constexpr int PLA_HEADER_NAMES = 2;  // as 1, with .ilb and .ob
constexpr int PLA_TERMS_FD = 3;      // term lines only: ON and don't-care columns
constexpr int PLA_TERMS_FR = 4;      // term lines only: ON and OFF columns

// Reads one PLA block from f.  file_no is the data file (1..8) whose line
// counter goes on across blocks, or -1 (counting starts at 0).  Input
// character p refers to element .i-1-p of `inputs`.  Returns a new group of
// .o Boolean values and stores .i in *ni.  Any error in the file ends the run.
cells::Cell* pla_read(int file_no, FILE* f, const char* file_name, const cells::Cell* inputs, int* ni);

// Writes `inputs` and the first `no` values of the chain `outputs` as PLA
// text in one of the modes above.  stream_no is the output stream (its
// counters are kept) or -1 for a file of its own.
void pla_write(int stream_no, FILE* f, const cells::Cell* inputs, const cells::ListNode* outputs, int no,
               int mode);

// The variable that an input element stands for: a signal's number, or the
// variable of a value that is exactly one positive literal; -1 for none.
int input_variable(const cells::Cell* c);

// The cells of every variable that the values depend on, in increasing
// variable number, as a signal group whose elements are borrowed.
cells::Cell* support_group(const cells::ListNode* values);

// The argument values from the last argument back to argument `first`, each
// group giving its elements in index order; *count receives their number.
// The chain (null when empty) is freed with nodes_free.
cells::ListNode* value_list(const ArgFrame& frame, int first, int* count);

// The target takes over the ON-set and OFF-set of a value that was read.
void take_read_value(cells::Cell* target, cells::Cell* read);

cells::Cell* builtin_readpla(ArgFrame& frame);
cells::Cell* builtin_writepla(ArgFrame& frame);
// writestd formats 1..4 to output stream n.
void writestd_pla(ArgFrame& frame, int n, int format);

}  // namespace builtins
