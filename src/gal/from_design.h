// The fitter's input taken from the view of the design after the second
// pass.
#pragma once
#include "design/design.h"
#include "gal/fit_input.h"

namespace gal {

// Every output and flip-flop, and every input and node that a function
// reads or that has a pin attribute; the functions rewritten over these signals.
// More than MAX_SIGNALS of them leaves the rest out and says so in
// `too_many` (the fitter cannot take the design).
FitInput fit_input_of(const design::Design& d, const std::string& source_name, bool& too_many);

}  // namespace gal
