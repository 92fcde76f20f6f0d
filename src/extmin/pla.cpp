// The PLA reader and writer of extmin.
#include "extmin/pla.h"
#include "base/files.h"

namespace extmin {

namespace {

std::string at(const char* name, long line, const std::string& text) {
    return std::string(name) + ":" + std::to_string(line) + ": " + text;
}

// The covers of a PLA built from its terms as the reader hands them over.
class Builder {
public:
    // Only references and the name pointer are kept, so the Pla, the error string and the name
    // must outlive the Builder.
    Builder(const char* name, Pla& p, std::string& err, const Pla* match)
        : name_(name), p_(p), err_(err), match_(match) {}

    // The lambda captures this, so the Builder must stay in place while the scan runs. The &&
    // makes start go first: no term reaches add_term before the engine has the right shape.
    TermFn term_fn() {
        return [this](std::string_view chars, long line) { return start(line) && add_term(chars, line); };
    }
    bool finish() { return start(0) && off_on_clash(); }

private:
    const char* name_;
    Pla& p_;
    std::string& err_;
    const Pla* match_;
    bool started_ = false;
    // Entry k is the source line of the k-th cube put in the ON or OFF list; off_on_clash relies
    // on that pairing.
    Vec<long> on_lines_, off_lines_;
    Block *on_tail_ = nullptr, *dc_tail_ = nullptr, *off_tail_ = nullptr;

    bool fail_at(long line, const std::string& text) {
        err_ = line > 0 ? at(name_, line, text) : std::string(name_) + ": " + text;
        return false;
    }

    // The engine is set up for the shape at the first term.
    bool start(long line) {
        if (started_) return true;
        // Inputs and outputs each fill whole words: 33 inputs and 1 output need 2 + 1 = 3. The
        // test also keeps the MAXW arrays of add_term within bounds.
        if ((p_.ni + 31) / 32 + (p_.no + 31) / 32 > MAXW) return fail_at(line, "too many inputs and outputs together");
        // Compared before engine_setup, so a mismatch leaves the engine in the shape it had.
        if (match_ && (match_->ni != p_.ni || match_->no != p_.no)) {
            err_ = std::string(name_) + ": .i " + std::to_string(p_.ni) + " .o " + std::to_string(p_.no) +
                   " differ from " + match_->name + " (.i " + std::to_string(match_->ni) + " .o " +
                   std::to_string(match_->no) + ")";
            return false;
        }
        engine_setup(p_.ni, p_.no);
        p_.on = on_tail_ = logic::block_new();
        p_.dc = dc_tail_ = logic::block_new();
        p_.off = off_tail_ = logic::block_new();
        started_ = true;
        return true;
    }

    // A term: its input cube and the outputs for each set.
    bool add_term(std::string_view chars, long line) {
        // A set bit in c fixes an input and v holds its value. With ni = 3, "10-" gives c = 110
        // and v = 100; '-' and '2' leave both bits 0.
        Word v[MAXW] = {}, c[MAXW] = {};
        for (int q = 0; q < p_.ni; ++q) {
            const int x = p_.ni - 1 - q;
            const char ch = chars[static_cast<std::size_t>(q)];
            if (ch == '0' || ch == '1') {
                c[x / 32] |= Word{1} << (x % 32);
                if (ch == '1') v[x / 32] |= Word{1} << (x % 32);
            }
        }
        Word on[MAXW] = {}, dc[MAXW] = {}, off[MAXW] = {};
        bool any_on = false, any_dc = false, any_off = false;
        // A character that the type gives no meaning, such as '0' under fd, is dropped, as are '~'
        // and '3'. Under fdr, outputs "1-0" give on = 100, dc = 010 and off = 001, so one term can
        // feed all three lists.
        const bool has_off = p_.type == TYPE_FR || p_.type == TYPE_FDR;
        const bool has_dc = p_.type == TYPE_FD || p_.type == TYPE_FDR;
        for (int q = 0; q < p_.no; ++q) {
            const int j = p_.no - 1 - q;
            const char ch = chars[static_cast<std::size_t>(p_.ni + q)];
            const Word bit = Word{1} << (j % 32);
            if (ch == '1' || ch == '4') {
                on[j / 32] |= bit;
                any_on = true;
            } else if (ch == '0' && has_off) {
                off[j / 32] |= bit;
                any_off = true;
            } else if ((ch == '-' || ch == '2') && has_dc) {
                dc[j / 32] |= bit;
                any_dc = true;
            }
        }
        auto put = [&](Block*& tail, const Word* outs) {
            // Outputs are stored inverted: a 0 bit means the cube has that output, so outs = 100
            // of three outputs becomes 011. Just the output words are rewritten, which lets the
            // three calls share the input words.
            for (int k = 0; k < wout; ++k) c[win + k] = ~outs[k] & out_mask[k];
            tail = logic::list_add_cube(tail, v, c);
        };
        if (any_on) {
            put(on_tail_, on);
            // Recorded only when a cube was added, or the line numbers would drift from the list.
            on_lines_.push_back(line);
        }
        if (any_dc) put(dc_tail_, dc);
        if (any_off) {
            put(off_tail_, off);
            off_lines_.push_back(line);
        }
        return true;
    }

    // An output both ON and OFF at one point.
    bool off_on_clash() {
        if (p_.type != TYPE_FR && p_.type != TYPE_FDR) return true;
        std::size_t a = 0;
        bool bad = false;
        long la = 0, lb = 0;
        int out = 0;
        for_cubes(p_.on, [&](Word* av, Word* ac) {
            std::size_t b = 0;
            // The walk is not cut short, so bad keeps the first clash found and skips the
            // remaining comparisons.
            if (!bad)
                for_cubes(p_.off, [&](Word* bv, Word* bc) {
                    if (!bad && cubes_meet(av, ac, bv, bc)) {
                        bad = true;
                        la = on_lines_[a];
                        lb = off_lines_[b];
                        for (int j = 0; j < no; ++j)
                            if (has_output(ac, j) && has_output(bc, j)) {
                                out = j;
                                break;
                            }
                    }
                    ++b;
                });
            ++a;
        });
        if (!bad) return true;
        // Outputs are numbered from 1 at the left, as in the text: of three outputs, bit 2 is
        // reported as output 1.
        return fail_at(lb, "output " + std::to_string(p_.no - out) + " is off here and on at line " +
                               std::to_string(la));
    }
};

}  // namespace

// The pointers are cleared so that none is left dangling; the shape and names stay.
void pla_free(Pla& p) {
    logic::list_free(p.on);
    logic::list_free(p.dc);
    logic::list_free(p.off);
    p.on = p.dc = p.off = nullptr;
}

// When the scan fails, finish is not run and the scan's message stands. Terms added before a
// failure remain in p until pla_free.
bool pla_parse(std::string_view text, const char* name, Pla& p, std::string& err, const Pla* match) {
    p.name = name;
    Builder b(name, p, err, match);
    return pla_scan(text, name, p, b.term_fn(), err) && b.finish();
}

// Terms go into the lists while the file is being read, so a late error also leaves p partly
// filled.
bool pla_read_file(const char* path, Pla& p, std::string& err, const Pla* match) {
    p.name = path;
    Builder b(path, p, err, match);
    return pla_scan_file(path, p, b.term_fn(), err) && b.finish();
}

// The widths come from the engine's current ni and no, so the cube must belong to that shape. It
// reverses add_term: c = 110 and v = 100 over three inputs print as "10-".
std::string term_text(const Word* v, const Word* c, char mark, char other) {
    std::string s;
    s.reserve(static_cast<std::size_t>(ni + no + 1));
    for (int q = 0; q < ni; ++q) {
        const int x = ni - 1 - q;
        const Word bit = Word{1} << (x % 32);
        s += (c[x / 32] & bit) ? ((v[x / 32] & bit) ? '1' : '0') : '-';
    }
    s += ' ';
    for (int q = 0; q < no; ++q) s += has_output(c, no - 1 - q) ? mark : other;
    return s;
}

void pla_write(std::FILE* out, const Pla& shape, const Block* f, int type, const Block* dc, const Block* off) {
    base::out_format(out, ".i %d\n.o %d\n", shape.ni, shape.no);
    if (!shape.ilb.empty()) base::out_format(out, ".ilb %s\n", shape.ilb.c_str());
    if (!shape.ob.empty()) base::out_format(out, ".ob %s\n", shape.ob.c_str());
    // A type other than f, fd or fr is written as fdr.
    const char* tname = type == TYPE_F ? "f" : type == TYPE_FD ? "fd" : type == TYPE_FR ? "fr" : "fdr";
    base::out_format(out, ".type %s\n", tname);
    // A set is written only if the type has it and the list is given; the same flags drive the .p
    // count and the lines below, so the two agree.
    const bool with_dc = (type == TYPE_FD || type == TYPE_FDR) && dc;
    const bool with_off = (type == TYPE_FR || type == TYPE_FDR) && off;
    const long n = logic::list_count(f) + (with_dc ? logic::list_count(dc) : 0) + (with_off ? logic::list_count(off) : 0);
    base::out_format(out, ".p %ld\n", n);
    // Where an OFF-set is written, '0' says OFF: the other outputs of a
    // term get '~'.
    const char other = type == TYPE_FR || type == TYPE_FDR ? '~' : '0';
    auto lines = [&](const Block* l, char mark) {
        // The sorted list is separate from l and freed below; the caller's lists keep their order
        // and owner.
        Block* s = logic::list_sorted(const_cast<Block*>(l));
        std::string t;
        for_cubes(s, [&](Word* v, Word* c) {
            t = term_text(v, c, mark, other);
            t += '\n';
            base::out_text(out, t);
        });
        logic::list_free(s);
    };
    lines(f, '1');
    if (with_dc) lines(dc, '-');
    if (with_off) lines(off, '0');
    base::out_text(out, ".e\n");
    base::out_flush(out);
}

}  // namespace extmin
