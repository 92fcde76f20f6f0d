// The equation writer.  Every write goes to one of the nine output streams
// and keeps that stream's column and line counters, which line wrapping and
// fileinfo depend on.
#include "builtins/writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/settings.h"
#include "builtins/pla.h"
#include "base/diag.h"
#include "base/files.h"
#include "base/run.h"
#include "builtins/printf.h"
#include "cells/cell.h"
#include "symbols/symtab.h"

namespace builtins {

using base::Msg;
using base::Severity;

using cells::Cell;

namespace {

FILE* stream_file(int stream) { return base::out_files[stream]; }

// Both the kind flag and the part are tested, so a node or flip-flop that has no part yet is
// printed from its own cell.
bool is_signal_with_part(const Cell* c) {
    return c->type == cells::VT_SIGNAL && (c->dflags & (cells::DF_NODE | cells::DF_FLIPFLOP)) &&
           c->part;
}

// The Boolean cell that holds what a variable prints: a node's assigned
// function, a flip-flop's D input, or the cell itself.
Cell* printed_cell(Cell* c) { return is_signal_with_part(c) ? c->part : c; }

}  // namespace

// A newline starts the column again at 0, and `extra` is added after the whole text. "ab\ncd" with
// an extra of 3 adds one line and leaves the column at 5.
void count_text(int stream, std::string_view text, int extra) {
    for (char c : text) {
        if (c == '\n') {
            ++base::out_line[stream];
            base::out_col[stream] = 0;
        } else {
            ++base::out_col[stream];
        }
    }
    base::out_col[stream] += extra;
}

// Text must go out through here, or through a caller that uses count_text itself; otherwise the
// column drifts and wrapping breaks at the wrong place.
void write_text(int stream, std::string_view text) {
    base::out_text(stream_file(stream), text);
    count_text(stream, text);
}

// Call this before writing an item of `width` characters. Reaching the limit already counts as too
// long: with a limit of 80 and the column at 70, a width of 10 wraps and a width of 9 does not.
void wrap_check(int stream, int width) {
    if (base::out_col[stream] + width >= settings::chars_per_eqn_line)
        write_text(stream, settings::continuation_line);
}

void fresh_line() {
    if (base::out_col[EQUATION_STREAM] != 0) write_text(EQUATION_STREAM, "\n");
}

// The function is a list of blocks of cubes, each cube taking nwords words in `care` and in
// `value`. A care bit means that the variable occurs in the product, and the value bit gives its
// polarity. The two constants are handled first, because they have no literal to write.
void write_sop(logic::BF* f, int stream) {
    const logic::Block* l = f->list;
    const int w_count = logic::nwords;
    if (l->count == 0) {
        write_text(stream, settings::zero_value);
        return;
    }
    // A single cube without any care bit is a product with no condition, which is the constant
    // one.
    if (!l->next && l->count == 1 &&
        std::all_of(l->care, l->care + w_count, [](logic::Word w) { return w == 0; })) {
        write_text(stream, settings::one_value);
        return;
    }
    // The longer operator is reserved with every literal, so that the operator following a name
    // still fits on the same line.
    const int opw = static_cast<int>(std::max(settings::or_operator.size(), settings::and_operator.size()));
    const int negw = opw + static_cast<int>(settings::not_operator.size());
    bool first = true;
    char name[PRINT_NAME_MAX + 1];
    for (const logic::Block* b = l; b; b = b->next) {
        for (logic::Word c = 0; c < b->count; ++c) {
            const int off = static_cast<int>(c) * w_count;
            bool first_in_cube = true;
            for (int w = 0; w < w_count; ++w) {
                logic::Word care = b->care[off + w];
                // Literals come out in increasing variable number, since each turn takes the
                // lowest set bit and clears it. The loop condition also keeps zero away from
                // __builtin_ctz, whose result is undefined there. Bit 3 of word 1 is variable 35.
                while (care) {
                    int bit = __builtin_ctz(care);
                    care &= care - 1;
                    int k = w * 32 + bit;
                    // The first literal of a cube is preceded by the OR operator, except in the
                    // very first cube, and later literals by AND. Two cubes with care bits 0 and
                    // 2, then 1, give v0 AND v2 OR v1.
                    if (!first_in_cube)
                        write_text(stream, settings::and_operator);
                    else if (!first)
                        write_text(stream, settings::or_operator);
                    first_in_cube = first = false;
                    bool positive = (b->value[off + w] >> bit) & 1u;
                    var_print_name(symbols::var_table[k]->value, name);
                    // The check comes after the operator and before the negation, so a broken line
                    // ends with the operator and the NOT stays with its name.
                    wrap_check(stream, (positive ? opw : negw) + static_cast<int>(std::strlen(name)));
                    if (!positive) write_text(stream, settings::not_operator);
                    write_text(stream, name);
                }
            }
        }
    }
}

// A group is printed by recursion, one equation for each element in list order. Each call begins
// with fresh_line, so an equation never continues a line left open by earlier output.
void print_value(Cell* v) {
    using namespace cells;
    const int s = EQUATION_STREAM;
    fresh_line();
    if (is_group(v)) {
        for (ListNode* n = v->elems; n && n->cell; n = n->next) print_value(n->cell);
        return;
    }
    char name[PRINT_NAME_MAX + 1];
    char line[PRINT_NAME_MAX + 64];
    if (v->type == VT_LOGIC || v->type == VT_SIGNAL) {
        // The name is taken from the same cell as the function, so for a node or flip-flop it is
        // the part's name that is printed.
        Cell* c = printed_cell(v);
        var_print_name(c, name);
        // A function with don't-cares needs two equations, 1(name) for the ON-set and then 0(name)
        // for the OFF-set. Inputs in neither set are the don't-cares.
        if (logic_has_dc(c)) {
            // The OFF-set has to be asked for before it is sorted and written below.
            logic_need_pair_off(c);
            logic::bf_sort(c->pair_on);
            logic::bf_sort(c->pair_off);
            for (int half = 1; half >= 0; --half) {
                std::snprintf(line, sizeof line, "%d(%s)", half, name);
                write_text(s, line);
                write_text(s, settings::assign_operator);
                write_sop(half ? c->pair_on : c->pair_off, s);
                write_text(s, settings::endeqn_mark);
            }
            return;
        }
        bool off_side = output_off_side(c);
        logic::BF* f = output_function(c);
        // When the off side is chosen, the NOT goes on the left of the assignment, so the equation
        // defines the complement of the name.
        if (off_side) write_text(s, settings::not_operator);
        write_text(s, name);
        write_text(s, settings::assign_operator);
        write_sop(f, s);
        write_text(s, settings::endeqn_mark);
        return;
    }
    if (v->type == VT_INT) {
        var_print_name(v, name);
        // The converters take unsigned words, so the integer is passed as its bit pattern. A value
        // of -1 prints as FFFFFFFFH   (-1).
        const logic::Word n = static_cast<logic::Word>(*v->ip);
        char hex[number_text_size(32)];
        char dec[number_text_size(32)];
        to_hex(&n, 32, hex);
        to_signed(&n, 32, dec);
        write_text(s, name);
        write_text(s, "  ");
        write_text(s, settings::assign_operator);
        std::snprintf(line, sizeof line, "%sH   (%s)", hex, dec);
        write_text(s, line);
        write_text(s, settings::endeqn_mark);
        return;
    }
    if (v->type == VT_STRING) {
        var_print_name(v, name);
        write_text(s, name);
        write_text(s, "  ");
        write_text(s, settings::assign_operator);
        write_text(s, " \"");
        write_text(s, logic::block_text(v->text));
        write_text(s, "\"");
        write_text(s, settings::endeqn_mark);
        return;
    }
    base::internal_error(1502);
}

Cell* builtin_print(ArgFrame& frame) {
    for (int i = 0; i < frame.nargs; ++i) print_value(frame.args[i]);
    return cells::cell_new(cells::VT_INT);
}

Cell* builtin_printvarname(ArgFrame& frame) {
    std::int32_t n = int_arg(frame, 0);
    // The number indexes the per-stream file and counter arrays, so it is checked before anything
    // is written.
    if (n < 0 || n >= STREAM_COUNT) {
        base::report(Msg::IllegalArgumentValue, Severity::AbandonStatement, &frame.arg_pos[0]);
        return nullptr;
    }
    char name[PRINT_NAME_MAX + 1];
    var_print_name(frame.args[1], name);
    write_text(n, name);
    return cells::cell_new(cells::VT_INT);
}

// Format 0 writes one function as a sum of products, 1 to 4 go to the PLA writer, and 5 lists
// names. Both numbers are checked before any output, so a rejected call leaves the stream
// untouched.
Cell* builtin_writestd(ArgFrame& frame) {
    using namespace cells;
    std::int32_t n = int_arg(frame, 0);
    std::int32_t format = int_arg(frame, 1);
    if (format < 0 || format > 5) {
        base::report(Msg::IllegalArgumentValue, Severity::AbandonStatement, &frame.arg_pos[1]);
        return nullptr;
    }
    if (n < 0 || n >= STREAM_COUNT) {
        base::report(Msg::IllegalArgumentValue, Severity::AbandonStatement, &frame.arg_pos[0]);
        return nullptr;
    }
    if (format == 0) {
        // Format 0 needs exactly one value after the two numbers, and it may not be a group.
        if (frame.nargs != 3 || is_group(frame.args[2])) {
            base::report(Msg::SingleScalarOnly, Severity::AbandonStatement, &frame.arg_pos[2]);
            return nullptr;
        }
        write_sop(output_function(printed_cell(frame.args[2])), n);
    } else if (format <= 4) {
        writestd_pla(frame, n, format);
    } else {
        char name[PRINT_NAME_MAX + 1];
        std::vector<Cell*> cells;
        for (int i = 2; i < frame.nargs; ++i) {
            Cell* a = frame.args[i];
            if (!is_group(a)) {
                cells.push_back(a);
                continue;
            }
            // Only the elements added from here on are reversed, so the arguments keep their order
            // while each group runs from its last element to its first. The arguments x and a
            // group a0, a1, a2 give x a2 a1 a0.
            std::size_t from = cells.size();
            for (ListNode* e = a->elems; e && e->cell; e = e->next) cells.push_back(e->cell);
            std::reverse(cells.begin() + static_cast<std::ptrdiff_t>(from), cells.end());
        }
        for (Cell* c : cells) {
            var_print_name(c, name);
            int len = static_cast<int>(std::strlen(name));
            // The names are separated by a leading blank, which also follows a continuation.
            wrap_check(n, len);
            write_text(n, " ");
            write_text(n, name);
        }
    }
    return cell_new(VT_INT);
}

}  // namespace builtins
