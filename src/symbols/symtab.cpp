// Symbol table (first version: empty scopes).
#include "symbols/symtab.h"

namespace symbols {

SymList globals;
int num_vars = 0;
Symbol* var_table[VAR_TABLE_SIZE];
source::SrcPos decl_pos;
SymList* scope_params = nullptr;
SymList* scope_locals = nullptr;
bool param_phase = false;
interp::Cell* univ_igroup = nullptr;
interp::Cell* univ_inpgroup = nullptr;
interp::Cell* univ_ffgroup = nullptr;
interp::Cell* univ_ndgroup = nullptr;
interp::Cell* univ_outgroup = nullptr;
interp::ListNode* clock_list = nullptr;
interp::ListNode* ff_list = nullptr;

void init_numbering() {}
void init_symbols() {}
void build_variable_lists() {}
void release_variables() {}

}  // namespace symbols
