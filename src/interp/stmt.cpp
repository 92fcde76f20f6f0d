// The statement interpreter (first version: skips each statement).
#include "interp/stmt.h"
#include "source/tokenizer.h"

namespace interp {

source::SrcPos stmt_pos;
Context ctx;

void stmt_execute() {
    source::next_token();
    source::skip_statement();
}

}  // namespace interp
