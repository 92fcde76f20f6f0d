// PLA text: one character per input and per output on each product-term
// line.  The last character of each part belongs to element 0, so the most
// significant element, read as a number, comes first.
#include "builtins/pla.h"
#include "builtins/lint.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "builtins/writer.h"
#include "base/diag.h"
#include "base/files.h"
#include "base/run.h"
#include "logic/cube.h"
#include "cells/network.h"
#include "logic/sharp.h"
#include "symbols/symtab.h"

namespace builtins {

using base::Msg;
using base::Severity;

using cells::Cell;
using cells::ListNode;
using logic::BF;
using logic::Block;
using logic::Word;

namespace {

// ---- Reading ----

enum PlaType { TYPE_F = 1, TYPE_FD = 2, TYPE_FR = 3, TYPE_FDR = 4 };

// A longer word is cut, not rejected, so the keyword tests and the error message see at most its
// first 30 characters.
constexpr std::size_t WORD_MAX = 30;   // a header word is read up to 30 characters

// A fault in a data file ends the run at once.
// A data file's error in the one-line form: "FILE:LINE:COL: error: TEXT",
// taken apart from the usual two lines ("file NAME:" and "** data file
// error ** TEXT line=N  col=M").
void print_data_error_gnu(const char* text) {
    std::string_view t(text);
    std::string file, message;
    if (t.substr(0, 5) == "file ") {
        std::size_t nl = t.find('\n');
        file = std::string(t.substr(5, nl == std::string_view::npos ? std::string_view::npos : nl - 5));
        if (!file.empty() && file.back() == ':') file.pop_back();
        t = nl == std::string_view::npos ? std::string_view() : t.substr(nl + 1);
    }
    const std::string_view lead = "** data file error ** ";
    if (t.substr(0, lead.size()) == lead) t.remove_prefix(lead.size());
    while (!t.empty() && t.back() == '\n') t.remove_suffix(1);
    message = std::string(t);
    long line = 0, col = 0;
    std::size_t at = message.find("line=");
    if (at != std::string::npos) {
        line = std::strtol(message.c_str() + at + 5, nullptr, 10);
        std::size_t c = message.find("col=", at);
        if (c != std::string::npos) col = std::strtol(message.c_str() + c + 4, nullptr, 10);
        // The position leaves the text; "until line=N" keeps its meaning.
        std::size_t cut = at;
        if (at >= 6 && message.compare(at - 6, 6, "until ") == 0) {
            message.replace(at, 5, "line ");
            std::size_t end = message.find_first_not_of("0123456789", at + 5);
            if (end != std::string::npos) message.erase(end);
        } else {
            while (cut > 0 && (message[cut - 1] == ' ' || message[cut - 1] == ',' || message[cut - 1] == '.')) --cut;
            message.erase(cut);
        }
    }
    char place[64] = "";
    if (line > 0 && col > 0) {
        std::snprintf(place, sizeof place, ":%ld:%ld", line, col);
    } else if (line > 0) {
        std::snprintf(place, sizeof place, ":%ld", line);
    }
    base::out_format(base::error_stream, "%s%s: error: %s\n", file.empty() ? "zarb" : file.c_str(), place,
                     message.c_str());
}

[[noreturn]] __attribute__((format(printf, 1, 2))) void data_error(const char* format, ...) {
    std::va_list ap;
    va_start(ap, format);
    if (base::diag_format == base::DiagFormat::Gnu) {
        char text[1024];
        std::vsnprintf(text, sizeof text, format, ap);
        print_data_error_gnu(text);
    } else {
        base::out_vformat(base::error_stream, format, ap);
    }
    va_end(ap);
    base::exit_run(2);
}

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// The lines of a data file, a character at a time: nothing of a line is
// kept, so a line of any length costs no memory, and a reader that has
// seen enough of a line skips the rest.  A carriage return before the
// newline (or the end of the file) belongs to the line end.
class LineReader {
public:
    explicit LineReader(FILE* f) : f_(f) {}

    // Goes to the start of the next line (skipping what is left of the
    // current one); false at the end of the file.
    bool next_line() {
        skip_rest();
        int c = std::getc(f_);
        if (c == EOF) return false;
        std::ungetc(c, f_);
        col_ = 0;
        at_end_ = false;
        held_ = false;
        return true;
    }

    // The next character of the line, or -1 at its end.
    int get() {
        if (held_) {
            held_ = false;
            ++col_;
            return last_;
        }
        if (at_end_) return -1;
        int c = std::getc(f_);
        if (c == '\r') {
            int after = std::getc(f_);
            if (after == '\n' || after == EOF) c = after;
            else std::ungetc(after, f_);
        }
        if (c == '\n' || c == EOF) {
            at_end_ = true;
            return -1;
        }
        ++col_;
        return last_ = c;
    }

    // The character that get returned last comes once more.
    void unget() {
        held_ = true;
        --col_;
    }

    // The column of the character that get returned last; at the line end,
    // the length of the line.
    int col() const { return col_; }

    // The next character that is no blank, or -1 at the line end.
    int get_nonblank() {
        int c = get();
        while (is_blank(c)) c = get();
        return c;
    }

    // The rest of the word that starts with c, of which at most max
    // characters are kept; the character after the word is read.
    std::string word_from(int c, std::size_t max) {
        std::string w;
        for (; c >= 0 && !is_blank(c); c = get())
            if (w.size() < max) w.push_back(static_cast<char>(c));
        return w;
    }

    // The next word of the line (empty at the line end), at most max
    // characters of it.
    std::string next_word(std::size_t max) { return word_from(get_nonblank(), max); }

    // Counts the words of the rest of the line, but stops at limit.
    long count_words(long limit) {
        long n = 0;
        for (int c = get_nonblank(); c >= 0 && n < limit; c = get_nonblank()) {
            word_from(c, 0);
            ++n;
        }
        return n;
    }

    void skip_rest() {
        held_ = false;
        while (get() >= 0) {
        }
    }

private:
    FILE* f_;
    int col_ = 0;
    bool at_end_ = true;
    bool held_ = false;
    int last_ = 0;
};

// A whole word that is a decimal number (at most 12 characters).
bool number_word(const std::string& word, long* value) {
    if (word.empty() || word.size() > 12) return false;
    char* end = nullptr;
    *value = std::strtol(word.c_str(), &end, 10);
    return end != word.c_str() && *end == '\0';
}

// A sum of product terms collected in place.  Or-ing terms one by one
// gives the cubes in the order they came; a term without literals makes
// the sum the constant one, and an empty term adds nothing.
struct TermSum {
    // The sum owns this list until take() hands it over. While one is set the list is null.
    Block* head = nullptr;
    Block* tail = nullptr;
    bool one = false;

    void add(const BF* term) {
        const Block* t = term->list;
        // Once the sum is the constant one, further terms cannot change it and are dropped. A term
        // without cubes, as conflicting literals give, adds nothing.
        if (one || t->count == 0) return;
        // Only a single cube without literals is recognized here. A sum that covers everything
        // through several cubes, such as a and not a, stays a list.
        if (logic::list_at_most_one(t) && logic::cube_universal(t, 0)) {
            logic::list_free(head);
            head = tail = nullptr;
            one = true;
            return;
        }
        if (!head) head = tail = logic::block_new();
        logic::list_append(tail, t);
        // The append may have added blocks, so the tail is moved to the last one and the next
        // append need not walk the whole list.
        tail = logic::list_last(tail);
    }

    bool empty() const { return !one && !head; }

    // The sum as a function with one reference for the caller.
    BF* take() {
        // The constants are shared functions, so the caller gets an added reference to one, not a
        // new function.
        if (one) return logic::bf_addref(logic::bf_one);
        if (!head) return logic::bf_addref(logic::bf_zero);
        BF* h = logic::bf_new();
        h->list = head;
        if (logic::list_at_most_one(head)) h->flags = logic::BF_MINIMAL;
        // The list now belongs to the returned function. A second call would find the sum empty
        // and give the constant zero, so each sum is taken once.
        head = tail = nullptr;
        return h;
    }
};

// The elements of a group in index order.
std::vector<Cell*> elements_of(const Cell* group) {
    std::vector<Cell*> cells;
    // A node without a cell ends the elements just as a null link does.
    for (const ListNode* n = group->elems; n && n->cell; n = n->next) cells.push_back(n->cell);
    return cells;
}

// Puts the ON-set and OFF-set into a value that was made all don't-care;
// each function comes with one reference.
void set_value(Cell* c, BF* on, BF* off) {
    // The old functions are released and the references of the new ones pass to the cell, so the
    // caller must not release them. The flags are not touched: a caller with a completely
    // specified value has to clear VF_DC itself.
    logic::bf_release(c->on);
    logic::bf_release(c->off);
    c->on = on;
    c->off = off;
}

// ---- Writing ----

// Where PLA text goes: a numbered stream, whose counters are kept, or a
// file of its own.
struct Sink {
    // A number of 0 or more selects the numbered stream, and put() then does not use f. A negative
    // number selects f.
    int stream;
    FILE* f;

    void put(std::string_view text) const {
        if (stream >= 0) {
            write_text(stream, text);
            return;
        }
        base::out_text(f, text);
    }
};

}  // namespace

// The variable that an input element stands for: a signal's number, or the
// variable of a value that is exactly one positive literal; -1 for none.
int input_variable(const Cell* c) {
    if (c->type == cells::VT_SIGNAL) return c->count;
    if (c->type != cells::VT_LOGIC || (c->vflags & cells::VF_DC)) return -1;
    const Block* l = c->on->list;
    // More than one block, or a cube count other than one, cannot be a single literal. This also
    // turns away a list without cubes.
    if (l->next || l->count != 1) return -1;
    int var = -1;
    for (int w = 0; w < logic::nwords; ++w) {
        Word care = l->care[w];
        if (!care) continue;
        // care & (care - 1) is nonzero when a word holds more than one literal: 0110 & 0101 gives
        // 0100. A literal in an earlier word or a complemented one, whose value bit is 0, is
        // refused too.
        if ((care & (care - 1)) || var >= 0 || !(l->value[w] & care)) return -1;
        // The variable number joins word and bit: care 0100 in word 1 gives 1 * 32 + 2 = 34. A
        // cube without literals never gets here and leaves -1.
        var = w * 32 + __builtin_ctz(care);
    }
    return var;
}

namespace {

// One sorted column of a PLA: its cube list, read from the head on, and the
// mark it puts at its output's character.
struct Column {
    const Block* blk;
    Word index;
    int out_char;
    char mark;

    // A null block ends the column, and so does a block with no cubes left at index. Thus a head
    // block without cubes is done at once.
    bool done() const { return !blk || index >= blk->count; }
    // Cubes lie one after another with nwords words each: with two words per cube, cube 3 starts
    // at word 6.
    const Word* value() const { return blk->value + index * static_cast<Word>(logic::nwords); }
    const Word* care() const { return blk->care + index * static_cast<Word>(logic::nwords); }
    void advance() {
        if (++index >= blk->count) {
            blk = blk->next;
            index = 0;
        }
    }
};

// Names after ".ilb" or ".ob ", last element first, lines wrapped at 80.
void write_names(const Sink& out, const char* keyword, const std::vector<const Cell*>& cells,
                 const char* unnamed) {
    out.put(keyword);
    // Both keywords, ".ilb" and ".ob " with its blank, are four characters long.
    int width = 4;
    char name[PRINT_NAME_MAX + 1];
    char fallback[32];
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // the loop ends without wrapping round.
    for (std::size_t i = cells.size(); i-- > 0;) {
        const char* text = name;
        if (var_print_name(cells[i], name)) {
            // A nonzero result means there is no name to print, and one is made from the element's
            // index, not its place on the line: element 3 of the inputs becomes INPUT_3.
            std::snprintf(fallback, sizeof fallback, "%s_%d", unnamed, static_cast<int>(i));
            text = fallback;
        }
        int len = static_cast<int>(std::strlen(text));
        width += len + 1;
        if (width > 80) {
            out.put("\n    ");
            // The new line already holds four blanks, and one more goes before the name, hence len
            // + 5. pla_read counts the names over several lines, so the wrapped form can be read
            // back.
            width = len + 5;
        }
        out.put(" ");
        out.put(text);
    }
    out.put("\n");
}

// Term lines of modes 3 and 4 on a numbered stream, when a line would not
// fit, are cut where the column reaches chars_per_eqn_line; every piece,
// the last one too, is followed by the continuation text.  A piece holds at
// least one character, so that a continuation that itself reaches the
// limit cannot stop the line from ending.
void write_wrapped(const Sink& out, std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t start = pos;
        // The column is fetched anew for each piece, because the continuation text written after
        // the previous piece has moved it. This indexes by stream number, so the function must not
        // be used with a negative stream.
        int col = base::out_col[out.stream];
        // With a limit of 8 and the stream at column 0, a line of 10 characters gives a first
        // piece of 8; the other 2 follow from wherever the continuation text ends.
        while (pos < line.size() && (pos == start || col < settings::chars_per_eqn_line)) {
            ++pos;
            ++col;
        }
        out.put(line.substr(start, pos - start));
        out.put(settings::continuation_line);
    }
}

}  // namespace

// ---- pla_read ----

Cell* pla_read(int file_no, FILE* f, const char* file_name, const Cell* inputs, int* ni_out) {
    using namespace cells;
    long line_no = file_no > 0 ? base::data_files[file_no].line : 0;
    LineReader lines(f);
    auto next_line = [&]() {
        if (!lines.next_line()) return false;
        ++line_no;
        return true;
    };
    std::vector<Cell*> in = elements_of(inputs);
    long ni = -1, no = -1;
    int type = TYPE_FD;
    bool term_in_hand = false;   // the line that ended the header is a term line
    bool block_ended = false;    // .e or .end came before any term

    // Header.
    while (next_line()) {
        int c = lines.get();
        if (c == '#') continue;
        if (is_blank(c)) c = lines.get_nonblank();
        if (c < 0) continue;
        if (c != '.') {
            lines.unget();
            term_in_hand = true;
            break;
        }
        const std::string word = lines.word_from(c, WORD_MAX);
        if (word == ".i") {
            long n = 0;
            if (!number_word(lines.next_word(13), &n) || n < 0 || n > static_cast<long>(in.size()))
                data_error("file %s:\n** data file error ** .i parameter has illegal value line=%d\n", file_name,
                           static_cast<int>(line_no));
            ni = n;
        } else if (word == ".o") {
            long n = 0;
            if (!number_word(lines.next_word(13), &n) || n < 1 || n > PLA_MAX_OUTPUTS)
                data_error("file %s\n** data file error ** .o parameter has illegal value line=%d\n", file_name,
                           static_cast<int>(line_no));
            no = n;
        } else if (word == ".type") {
            const std::string t = lines.next_word(4);
            if (t == "f")
                type = TYPE_F;
            else if (t == "fd")
                type = TYPE_FD;
            else if (t == "fr")
                type = TYPE_FR;
            else if (t == "fdr")
                type = TYPE_FDR;
            else
                data_error("file %s:\n** data file error ** .type parameter has illegal value line=%d\n",
                           file_name, static_cast<int>(line_no));
        } else if (word == ".e" || word == ".end") {
            block_ended = true;
            break;
        } else if (word == ".ilb" || word == ".ob") {
            long needed = word == ".ilb" ? ni : no;
            if (needed < 0) break;
            // The names may go on over several lines; the keyword counts as
            // one.  Counting stops at the first word too many.
            long keyword_line = line_no;
            long seen = 1 + lines.count_words(needed + 1);
            while (seen < needed + 1) {
                if (!next_line()) break;
                seen += lines.count_words(needed + 2 - seen);
            }
            if (seen != needed + 1)
                data_error("file %s:\n** data file error ** incorrect number of symbols. line=%d\n", file_name,
                           static_cast<int>(keyword_line));
        } else if (word != ".pair" && word != ".p" && word != ".na") {
            data_error("file %s:\n** data file error ** parameter %s not supported. line=%d\n", file_name,
                       word.c_str(), static_cast<int>(line_no));
        }
    }
    if (ni < 0 || no < 0)
        data_error("file %s:\n** data file error ** could not find .i or .o parameter until line=%d\n", file_name,
                   static_cast<int>(line_no));

    const bool has_off = type == TYPE_FR || type == TYPE_FDR;
    const bool has_dc = type == TYPE_FD || type == TYPE_FDR;
    GroupBuild result;
    for (long k = 0; k < no; ++k) result.add(cell_new(VT_LOGIC));
    for (Cell* c : in) logic_need_off(c);
    std::vector<TermSum> on(static_cast<std::size_t>(no));
    std::vector<TermSum> off(has_off ? static_cast<std::size_t>(no) : 0);
    std::vector<TermSum> dc(has_dc ? static_cast<std::size_t>(no) : 0);

    // Terms.
    while (!block_ended && (term_in_hand || next_line())) {
        int ch = lines.get();
        if (!term_in_hand && ch == '#') continue;
        term_in_hand = false;
        if (is_blank(ch)) ch = lines.get_nonblank();
        if (ch == '.') {
            // A word of its own ends the block; any other word starting
            // with "." is no term.
            const int col = lines.col();
            const std::string word = lines.word_from(ch, WORD_MAX);
            if (word == ".e" || word == ".end") break;
            data_error("file %s:\n** data file error ** illegal character, line=%d  col=%d\n", file_name,
                       static_cast<int>(line_no), col);
        }
        BF* term = logic::bf_addref(logic::bf_one);
        long p = 0;
        for (; ch >= 0; ch = lines.get()) {
            if (is_blank(ch)) continue;
            const int col = lines.col();
            if (p < ni) {
                if (!std::strchr("-012", ch) || ch == '\0')
                    data_error("file %s:\n** data file error ** illegal character, line=%d  col=%d\n", file_name,
                               static_cast<int>(line_no), col);
                if (ch == '0' || ch == '1') {
                    Cell* e = in[static_cast<std::size_t>(ni - 1 - p)];
                    BF* t = logic::bf_and(term, ch == '1' ? e->on : e->off);
                    logic::bf_release(term);
                    term = t;
                }
            } else if (p < ni + no) {
                if (!std::strchr("-~01234", ch) || ch == '\0')
                    data_error("file %s:\n** data file error ** illegal character, line=%d  col=%d\n", file_name,
                               static_cast<int>(line_no), col);
                std::size_t k = static_cast<std::size_t>(ni + no - 1 - p);
                if (ch == '1' || ch == '4')
                    on[k].add(term);
                else if (ch == '0' && has_off)
                    off[k].add(term);
                else if ((ch == '-' || ch == '2') && has_dc)
                    dc[k].add(term);
            } else {
                data_error("file %s:\n** data file error ** extra characters, line=%d  col=%d\n", file_name,
                           static_cast<int>(line_no), col);
            }
            ++p;
        }
        logic::bf_release(term);
        if (p > 0 && p < ni + no)
            data_error("file %s:\n** data file error ** missing characters, line=%d  col=%d\n", file_name,
                       static_cast<int>(line_no), lines.col() + 1);
    }
    // The next block of the file starts on the line after this one's end.
    lines.skip_rest();

    // Completion.
    ListNode* node = result.group->elems;
    for (std::size_t k = 0; k < static_cast<std::size_t>(no); ++k, node = node->next) {
        Cell* c = node->cell;
        BF* f_on = on[k].take();
        if (has_off) {
            BF* f_off = off[k].take();
            if (!logic::lists_disjoint(f_on->list, f_off->list))
                data_error("file %s:\n** data file error ** on-set/off-set conflict, output element no. %d\n",
                           file_name, static_cast<int>(k));
            if (type == TYPE_FDR && !dc[k].empty()) {
                BF* d = dc[k].take();
                BF* on2 = logic::bf_and_not(f_on, d);
                BF* off2 = logic::bf_and_not(f_off, d);
                logic::bf_release(f_on);
                logic::bf_release(f_off);
                logic::bf_release(d);
                f_on = on2;
                f_off = off2;
            }
            set_value(c, f_on, f_off);
        } else if (type == TYPE_F || dc[k].empty()) {
            // Without don't-care terms the value is completely specified and
            // its OFF-set is the complement, made only when it is needed.
            set_value(c, f_on, nullptr);
            logic_off_from_on(c);
            c->vflags &= static_cast<std::uint16_t>(~VF_DC);
        } else {
            BF* d = dc[k].take();
            BF* not_d = logic::bf_not(d);
            BF* on2 = logic::bf_and_not(f_on, d);
            BF* off2 = logic::bf_and_not(not_d, f_on);
            logic::bf_release(not_d);
            logic::bf_release(d);
            logic::bf_release(f_on);
            set_value(c, on2, off2);
        }
    }
    *ni_out = static_cast<int>(ni);
    if (file_no > 0) base::data_files[file_no].line = line_no;
    return result.group;
}

// ---- pla_write ----

void pla_write(int stream_no, FILE* f, const Cell* inputs, const ListNode* outputs, int no, int mode) {
    using namespace cells;
    const Sink out{stream_no, f};
    std::vector<const Cell*> in;
    for (const ListNode* n = inputs->elems; n && n->cell; n = n->next) in.push_back(n->cell);
    std::vector<Cell*> outs;
    for (const ListNode* n = outputs; n && static_cast<int>(outs.size()) < no; n = n->next) outs.push_back(n->cell);
    const int ni = static_cast<int>(in.size());
    // The list may hold fewer outputs than the caller asked for, so the count is taken again from
    // what was found.
    no = static_cast<int>(outs.size());

    // Term lines are laid out from column 0, so an unfinished line on the stream is ended first.
    if (stream_no >= 0 && base::out_col[stream_no] != 0) out.put("\n");
    const bool header = mode == PLA_HEADER || mode == PLA_HEADER_NAMES;
    if (header) {
        char text[64];
        std::snprintf(text, sizeof text, ".i %d\n.o %d\n", ni, no);
        out.put(text);
    }
    if (mode == PLA_HEADER_NAMES) {
        write_names(out, ".ilb", in, "INPUT");
        write_names(out, ".ob ", std::vector<const Cell*>(outs.begin(), outs.end()), "OUTPUT");
    }

    bool all_specified = true;
    for (Cell* c : outs) {
        // The pair functions and VF_PAIR_DC are read from here on, so the pair must be made before
        // the flag is tested.
        logic_need_pair(c);
        if (c->vflags & VF_PAIR_DC) all_specified = false;
    }
    // The header modes list the OFF-set only if some output has don't-cares. PLA_TERMS_FR asks for
    // it in every case, and PLA_TERMS_FD never does.
    const bool fr = mode == PLA_TERMS_FR || (!all_specified && mode != PLA_TERMS_FD);
    const bool fd = mode == PLA_TERMS_FD && !all_specified;
    if (header) out.put(fr ? ".type fr\n" : ".type f\n");

    // The columns, each sorted: ON, then OFF (fr) or don't-care (fd style).
    std::vector<Column> columns;
    // The columns hold bare pointers into these lists, so the functions are kept here and released
    // only after the last term is written.
    std::vector<BF*> dc_lists;
    for (int k = 0; k < no; ++k) {
        Cell* c = outs[static_cast<std::size_t>(k)];
        // The merge below looks only at the head of each column, so every list must be in the
        // common cube order before its pointer is taken.
        logic::bf_sort(c->pair_on);
        // With ni = 3 and no = 2 the line has 6 characters: output 0 goes to place 5, the last,
        // and output 1 to place 4. Place 3 is the blank.
        columns.push_back({c->pair_on->list, 0, ni + 1 + no - 1 - k, '1'});
    }
    for (int k = 0; k < no && (fr || fd); ++k) {
        Cell* c = outs[static_cast<std::size_t>(k)];
        logic_need_pair_off(c);
        logic::bf_sort(c->pair_off);
        if (fr) {
            columns.push_back({c->pair_off->list, 0, ni + 1 + no - 1 - k, '0'});
        } else if (c->vflags & VF_PAIR_DC) {
            // The don't-care set is not stored; it is what remains when ON-set and OFF-set
            // together are complemented.
            BF* both = logic::bf_or(c->pair_on, c->pair_off);
            BF* d = logic::bf_new();
            d->list = logic::list_complement(both->list);
            logic::bf_release(both);
            logic::bf_sort(d);
            dc_lists.push_back(d);
            columns.push_back({d->list, 0, ni + 1 + no - 1 - k, '-'});
        }
    }

    std::vector<int> in_var(in.size());
    for (std::size_t j = 0; j < in.size(); ++j) in_var[j] = input_variable(in[j]);
    // The line has ni + no + 1 characters with its blank, and one that just reaches the limit is
    // already cut. Header modes are not wrapped.
    const bool wrap = stream_no >= 0 && (mode == PLA_TERMS_FD || mode == PLA_TERMS_FR) &&
                      ni + no + 1 >= settings::chars_per_eqn_line;
    // The ~ stands for an output that the term says nothing about, which pla_read accepts and
    // ignores.
    std::string text(static_cast<std::size_t>(ni + 1 + no), '~');
    auto emit = [&]() {
        if (wrap) {
            write_wrapped(out, text);
        } else {
            out.put(text);
            out.put("\n");
        }
    };

    bool any = false;
    for (const Column& col : columns)
        if (!col.done()) any = true;
    // With no cubes in any column, one line is still written, with - for every input and ~ for
    // every output.
    if (!any) {
        std::fill(text.begin(), text.begin() + ni, '-');
        text[static_cast<std::size_t>(ni)] = ' ';
        emit();
    }
    // One pass over the sorted columns: the cube that comes first in the
    // common order is written once, with the mark of every column that
    // holds it.
    const int W = logic::nwords;
    while (any) {
        const Column* best = nullptr;
        for (const Column& col : columns) {
            if (col.done()) continue;
            if (!best || logic::cube_compare_words(col.value(), col.care(), best->value(), best->care(), W) < 0)
                best = &col;
        }
        const Word* value = best->value();
        const Word* care = best->care();
        for (int j = 0; j < ni; ++j) {
            int v = in_var[static_cast<std::size_t>(j)];
            char ch = '-';
            // An element without a variable, or a variable beyond the cube's words, prints as -,
            // the same as a variable without a literal in this cube.
            if (v >= 0 && v < W * 32 && ((care[v / 32] >> (v % 32)) & 1u))
                ch = ((value[v / 32] >> (v % 32)) & 1u) ? '1' : '0';
            text[static_cast<std::size_t>(ni - 1 - j)] = ch;
        }
        text[static_cast<std::size_t>(ni)] = ' ';
        std::fill(text.begin() + ni + 1, text.end(), '~');
        // The best head may itself advance below, so compare against a copy.
        std::array<Word, 2 * logic::MAX_NWORDS> cube;
        std::copy(value, value + W, cube.begin());
        std::copy(care, care + W, cube.begin() + W);
        // Worked out anew in the loop below from the columns that still have cubes, which is what
        // ends the merge.
        any = false;
        for (Column& col : columns) {
            if (col.done()) continue;
            if (logic::cube_compare_words(col.value(), col.care(), cube.data(), cube.data() + W, W) == 0) {
                // Say a and not b is in the ON-set of output 0 and the OFF-set of output 1, with a
                // as input 1 and b as input 0. Both columns match, and the line becomes "10 01".
                text[static_cast<std::size_t>(col.out_char)] = col.mark;
                col.advance();
            }
            if (!col.done()) any = true;
        }
        emit();
    }
    if (header) out.put(".e\n");
    for (BF* d : dc_lists) logic::bf_release(d);
}

// ---- Value lists and supports ----

ListNode* value_list(const ArgFrame& frame, int first, int* count) {
    // Arguments are taken from the last to the first, so the last one becomes element 0. As
    // pla_write puts element 0 at the right, the values x, y appear on the line in the order they
    // were given. The nodes are new and the caller frees them, but the cells still belong to the
    // arguments.
    ListNode* head = nullptr;
    ListNode* last = nullptr;
    *count = 0;
    auto add = [&](Cell* c) {
        last = cells::node_append(last);
        if (!head) head = last;
        last->cell = c;
        ++*count;
    };
    for (int i = frame.nargs - 1; i >= first; --i) {
        Cell* a = frame.args[i];
        if (!cells::is_group(a)) {
            add(a);
            continue;
        }
        for (ListNode* n = a->elems; n && n->cell; n = n->next) add(n->cell);
    }
    return head;
}

// Gives pla_write its inputs. That function prints only variables found in the group, so each
// variable with a literal in a written cube has to be collected here.
Cell* support_group(const ListNode* values) {
    using namespace cells;
    const int W = logic::nwords;
    // One bit for each variable, laid out as in a cube, so the care words can be or-ed in
    // directly.
    std::vector<Word> used(static_cast<std::size_t>(W), 0);
    auto collect = [&](const BF* h) {
        for (const Block* b = h->list; b; b = b->next)
            for (Word i = 0; i < b->count; ++i)
                for (int w = 0; w < W; ++w) used[static_cast<std::size_t>(w)] |= b->care[i * W + w];
    };
    for (const ListNode* n = values; n; n = n->next) {
        Cell* v = n->cell;
        if (!v || !is_boolean(v)) continue;
        logic_need_pair(v);
        collect(v->pair_on);
        // With don't-cares the OFF-set is not just the complement of the ON-set and can use
        // variables of its own.
        if (v->vflags & VF_PAIR_DC) {
            logic_need_pair_off(v);
            collect(v->pair_off);
        }
    }
    GroupBuild g(VT_SIGNAL_GROUP);
    // The elements added below are the values held in the symbol table, not cells made for this
    // group.
    g.group->vflags |= VF_BORROWED;
    for (int k = 0; k < symbols::num_vars && k < W * 32; ++k)
        if ((used[static_cast<std::size_t>(k / 32)] >> (k % 32)) & 1u) g.add(symbols::var_table[k]->value);
    // Constant values use no variable, and the group still gets one element so that it is not
    // empty.
    if (g.group->count == 0) g.add(symbols::num_vars > 0 ? symbols::var_table[0]->value : false_cell);
    return g.group;
}

// Moves one value read by pla_read into the user's variable. A target that is not a VT_LOGIC cell
// is left unchanged.
void take_read_value(Cell* target, Cell* read) {
    using namespace cells;
    if (target->type != VT_LOGIC) return;
    logic_need_pair(read);
    // References and the flag are taken before the reset, so that nothing needed is lost by it.
    BF* on = logic::bf_addref(read->pair_on);
    BF* off = logic::bf_addref(read->pair_off);
    bool dc = (read->vflags & VF_PAIR_DC) != 0;
    cell_reset(target);
    set_value(target, on, off);
    if (!dc) target->vflags &= static_cast<std::uint16_t>(~VF_DC);
    cells::network_invalidate(target);
}

// ---- The built-ins ----

namespace {

// Every element of the input group must stand for a variable.
int check_inputs(ArgFrame& frame, int index) {
    // Returns 1 after reporting the first unsuitable element by its index, and the caller must
    // then give up without reading or writing anything.
    const Cell* g = frame.args[index];
    int i = 0;
    for (const ListNode* n = g->elems; n && n->cell; n = n->next, ++i) {
        const Cell* e = n->cell;
        if (input_variable(e) < 0) {
            base::report_d(i, Msg::ElementNotAnInput, Severity::AbandonStatement, &frame.arg_pos[index]);
            return 1;
        }
    }
    return 0;
}

// Makes a new integer cell for the built-in's return value.
Cell* int_result(std::int32_t value) {
    Cell* r = cells::cell_new(cells::VT_INT);
    *r->ip = value;
    return r;
}

}  // namespace

Cell* builtin_readpla(ArgFrame& frame) {
    using namespace cells;
    std::int32_t n = int_arg(frame, 0);
    // The range is tested first, because n indexes the table in the last test. Numbers start at 1.
    if (n < 1 || n > base::MAX_DATA_FILES || !base::data_files[n].fp) {
        base::report_d(n, Msg::FileNotOpen, Severity::AbandonStatement, &frame.arg_pos[0]);
        return nullptr;
    }
    if (check_inputs(frame, 1)) return nullptr;
    if (base::verbose) base::out_text(stdout, "reading from data file\n");
    int ni = 0;
    Cell* result = pla_read(n, base::data_files[n].fp, base::data_files[n].name, frame.args[1], &ni);
    Cell* out = frame.args[2];
    // A variable-length output grows to hold all the outputs read, but it is not made shorter when
    // fewer come.
    if ((out->dflags & DF_VARLEN) && result->count > out->count) group_grow(out, result->count);
    const ListNode* r = result->elems;
    // Elements are paired by index up to the shorter of the two lists. Any output beyond that
    // keeps its value.
    for (ListNode* o = out->elems; o && o->cell && r && r->cell; o = o->next, r = r->next)
        take_read_value(o->cell, r->cell);
    cells::network_invalidate(out);
    cell_free(result);
    // The result is the number of inputs from .i, which may be smaller than the input group.
    return int_result(ni);
}

Cell* builtin_writepla(ArgFrame& frame) {
    std::int32_t n = int_arg(frame, 0);
    if (n < 0 || n >= STREAM_COUNT) {
        base::report(Msg::IllegalArgumentValue, Severity::AbandonStatement, &frame.arg_pos[0]);
        return nullptr;
    }
    if (check_inputs(frame, 1)) return nullptr;
    if (base::verbose) base::out_text(stdout, "writing pla data file\n");
    const Cell* out = frame.args[2];
    lint_input_group(frame.args[1], out->elems, &frame.arg_pos[1]);
    pla_write(n, base::out_files[n], frame.args[1], out->elems, out->count, PLA_HEADER);
    return int_result(0);
}

// The values start at argument 2, and the input group is derived from them, so unlike
// builtin_writepla there is no input list to check.
void writestd_pla(ArgFrame& frame, int n, int format) {
    int count = 0;
    ListNode* list = value_list(frame, 2, &count);
    Cell* inputs = support_group(list);
    if (base::verbose && format <= PLA_HEADER_NAMES) base::out_text(stdout, "writing pla data file\n");
    pla_write(n, base::out_files[n], inputs, list, count, format);
    cells::cell_free(inputs);
    // Only the list nodes are freed, since their cells belong to the arguments. Both frees come
    // after pla_write, which reads the two lists.
    cells::nodes_free(list);
}

}  // namespace builtins
