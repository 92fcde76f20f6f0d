// Declaration and attribute statements.
#pragma once

namespace symbols {

// 0 when a declaration was read (successfully or not), 1 when the current
// word begins none.
int declaration_statement();
int attribute_statement();

}  // namespace symbols
