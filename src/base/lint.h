// The warnings of --lint: mistakes that give wrong logic without any other
// message (a value cut to a narrower target, a case value the state cannot
// hold, a variable never assigned or never read, a PLA that drops a
// variable).  The layers that see each mistake make the check; this is
// where it is switched on and reported.
#pragma once
#include "base/position.h"

namespace base {

extern bool lint_checks;   // --lint

// Reports a --lint warning with its own text.  A statement that runs again
// and again (in a loop, in a function) warns once: a text already reported
// at the same position is not repeated.
void lint_warning(const char* text, const SrcPos* pos);

}  // namespace base
