// A string literal read into a string value cell, in text blocks of 1024
// characters; a literal has no length limit.
#include "interp/cell.h"
#include "logic/bf.h"
#include "source/string_char.h"
#include "source/tokenizer.h"

namespace source {

interp::Cell* read_string_value() {
    interp::Cell* cell = interp::cell_new(interp::VT_STRING);
    logic::Block* block = cell->text;
    char* text = logic::block_text(block);
    int n = 0;
    next_char();  // the opening quote
    while (cur_char != '"') {
        if (cur_char == '\n') {
            next_char();
            continue;
        }
        if (n == logic::TEXT_BLOCK_CHARS) {
            text[n] = '\0';
            block->next = logic::block_new();
            block = block->next;
            text = logic::block_text(block);
            n = 0;
        }
        text[n++] = string_char();
    }
    text[n] = '\0';
    skip_char();
    cell->vflags |= interp::VF_DC;  // a constant
    return cell;
}

}  // namespace source
