// A small PLA loader for the benchmarks: reads a two-level PLA (type fd,
// f, fr or fdr; the text by extmin's reader) into the Boolean engine, one
// Boolean value per output, the way the PLA reader of the design language
// builds them.
// Input column p belongs to variable .i - 1 - p.
#pragma once
#include <string>
#include <vector>

#include "cells/cell.h"

namespace bench {

struct Pla {
    int inputs = 0;
    int outputs = 0;
    long term_lines = 0;
    std::vector<cells::Cell*> values;  // one VT_LOGIC cell per output
};

// Sets the cube width for the PLA's inputs and reads it; false with a
// message in `error` when the file cannot be read.
bool load_pla(const std::string& path, Pla& pla, std::string& error);

// Frees the cells of a loaded PLA.
void free_pla(Pla& pla);

}  // namespace bench
