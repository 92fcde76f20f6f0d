// Declarations (first version: none are recognised yet).
#include "symbols/decl.h"

namespace symbols {

int declaration_statement() { return 1; }
int attribute_statement() { return 1; }

}  // namespace symbols
