// A string literal read into a string value cell, in text blocks of 1024
// characters; a literal has no length limit.
#include "cells/cell.h"
#include "logic/bf.h"
#include "source/string_char.h"
#include "source/tokenizer.h"

namespace cells {

using source::cur_char;
using source::next_char;
using source::skip_char;
using source::string_char;

Cell* read_string_value() {
    Cell* cell = cell_new(VT_STRING);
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
    cell->vflags |= VF_DC;  // a constant
    return cell;
}

}  // namespace cells
