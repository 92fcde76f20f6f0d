// The PLA reader and writer of extmin.
#include "extmin/pla.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include "base/files.h"

namespace extmin {

namespace {

// Turns PLA text into cube lists and cube lists back into PLA text. Reading a file loads it whole
// and hands it to pla_parse, which goes line by line: keywords fix the shape and the type, then
// the characters of each term are collected and turned into ON, DC and OFF cubes. The engine is
// set up once, just before the first term or at the end of a text without terms. Its global sizes
// and output mask are shared state: building cubes and printing them both rely on that setup, so
// the shape given to the writer must agree with it.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

std::string at(const char* name, long line, const std::string& text) {
    return std::string(name) + ":" + std::to_string(line) + ": " + text;
}

// The words of a line, split at blanks and tabs.
void words_of(std::string_view s, Vec<std::string_view>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
}

// Takes digits only, so a sign is refused. The limit of nine digits keeps n at 999999999 or less,
// which fits a 32-bit long. On false, n may hold a partial value.
bool parse_count(std::string_view w, long& n) {
    if (w.empty() || w.size() > 9) return false;
    n = 0;
    for (char ch : w) {
        if (ch < '0' || ch > '9') return false;
        n = n * 10 + (ch - '0');
    }
    return true;
}

}  // namespace

// Resets the pointers so that p does not keep the addresses of freed lists; shape, type and names
// stay.
void pla_free(Pla& p) {
    logic::list_free(p.on);
    logic::list_free(p.dc);
    logic::list_free(p.off);
    p.on = p.dc = p.off = nullptr;
}

// Expects a fresh p, since ni and no of -1 mean "not given yet". A failure after the lists are
// made leaves them in p, so the caller still has to release them with pla_free.
bool pla_parse(std::string_view text, const char* name, Pla& p, std::string& err, const Pla* match) {
    p.name = name;
    long line_no = 0;
    bool started = false;     // the engine is set up and terms may come
    std::string term;         // characters of the term being read
    long term_line = 0;
    Vec<std::string_view> words;
    // One entry per cube of p.on and p.off, pushed together with the cube, so the position of a
    // cube in its list gives its source line in the ON/OFF check at the end.
    Vec<long> on_lines, off_lines;
    Block *on_tail = nullptr, *dc_tail = nullptr, *off_tail = nullptr;
    std::string* names = nullptr;  // .ilb or .ob being continued
    long names_want = 0, names_have = 0, names_line = 0;

    // Runs its body once; later calls return at once. It waits for the first term because .i and
    // .o may come in either order.
    auto start = [&]() -> bool {
        if (started) return true;
        if (p.ni < 0 || p.no < 0) {
            err = at(name, line_no, ".i or .o is missing before the first term");
            return false;
        }
        // Must come before engine_setup: the engine's sizes are global, and another shape would
        // change how the cubes of `match` are read.
        if (match && (match->ni != p.ni || match->no != p.no)) {
            err = std::string(name) + ": .i " + std::to_string(p.ni) + " .o " + std::to_string(p.no) +
                  " differ from " + match->name + " (.i " + std::to_string(match->ni) + " .o " +
                  std::to_string(match->no) + ")";
            return false;
        }
        engine_setup(p.ni, p.no);
        p.on = on_tail = logic::block_new();
        p.dc = dc_tail = logic::block_new();
        p.off = off_tail = logic::block_new();
        started = true;
        return true;
    };

    // A complete term: its input cube and the outputs for each set.
    auto add_term = [&]() {
        // A set bit in c means the input is fixed, and v then holds its value; "-" and "2" leave
        // both bits clear. With .i 3, the characters "1-0" fix inputs 2 and 0, giving c = 5 and v
        // = 4.
        Word v[MAXW] = {}, c[MAXW] = {};
        for (int q = 0; q < p.ni; ++q) {
            const int x = p.ni - 1 - q;
            const char ch = term[static_cast<std::size_t>(q)];
            if (ch == '0' || ch == '1') {
                c[x / 32] |= Word{1} << (x % 32);
                if (ch == '1') v[x / 32] |= Word{1} << (x % 32);
            }
        }
        Word on[MAXW] = {}, dc[MAXW] = {}, off[MAXW] = {};
        bool any_on = false, any_dc = false, any_off = false;
        // The type decides which output characters count. A "0" makes an OFF output only in fr and
        // fdr, a "-" or "2" a don't-care only in fd and fdr; "~" and "3" add nothing in any type.
        const bool has_off = p.type == TYPE_FR || p.type == TYPE_FDR;
        const bool has_dc = p.type == TYPE_FD || p.type == TYPE_FDR;
        for (int q = 0; q < p.no; ++q) {
            const int j = p.no - 1 - q;
            const char ch = term[static_cast<std::size_t>(p.ni + q)];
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
            // The output part of c is inverted: a set bit means the cube does not feed that
            // output. With .o 3 and ON outputs "101", outs is 5 and the word becomes ~5 & 7 = 2.
            // Only the output words are rewritten, so the same input part serves up to three
            // cubes.
            for (int k = 0; k < wout; ++k) c[win + k] = ~outs[k] & out_mask[k];
            tail = logic::list_add_cube(tail, v, c);
        };
        if (any_on) {
            put(on_tail, on);
            on_lines.push_back(term_line);
        }
        if (any_dc) put(dc_tail, dc);
        if (any_off) {
            put(off_tail, off);
            off_lines.push_back(term_line);
        }
        term.clear();
    };

    std::size_t pos = 0;
    bool ended = false;
    while (pos < text.size() && !ended) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++line_no;
        // Lines ending in CR LF lose the CR, which would otherwise be read as a term character or
        // as part of the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        words_of(line, words);
        // Pending names take the line before comments and keywords are looked at, so a word
        // starting with "#" counts as a name here.
        if (names) {
            // Names continued from the .ilb or .ob line.
            if (!words.empty() && words[0][0] == '.') {
                err = at(name, names_line, "wrong number of names");
                return false;
            }
            for (auto w : words) {
                if (!names->empty()) *names += ' ';
                *names += w;
                ++names_have;
            }
            if (names_have > names_want) {
                err = at(name, names_line, "wrong number of names");
                return false;
            }
            if (names_have == names_want) names = nullptr;
            continue;
        }
        // Blank and comment lines are skipped even between the lines of one term.
        if (words.empty() || words[0][0] == '#') continue;
        // Keywords are seen only between terms. Inside an unfinished term a "." goes on to the
        // character check and is refused there.
        if (words[0][0] == '.' && term.empty()) {
            const std::string_view kw = words[0];
            long n = 0;
            if (kw == ".e" || kw == ".end") {
                ended = true;
            } else if (kw == ".i" || kw == ".o") {
                if (started) {
                    err = at(name, line_no, std::string(kw) + " after the first term");
                    return false;
                }
                const long lo = kw == ".i" ? 0 : 1;
                if (words.size() != 2 || !parse_count(words[1], n) || n < lo || n > 4096) {
                    err = at(name, line_no, std::string(kw) + " needs a number (" + (lo ? "1" : "0") +
                                                " to 4096)");
                    return false;
                }
                (kw == ".i" ? p.ni : p.no) = static_cast<int>(n);
                // Tested once both counts are known, whichever came second. Inputs and outputs
                // fill separate words: 33 inputs and 10 outputs need 2 + 1 = 3. The fixed arrays
                // in add_term depend on this bound.
                if (p.ni >= 0 && p.no >= 0 && (p.ni + 31) / 32 + (p.no + 31) / 32 > MAXW) {
                    err = at(name, line_no, "too many inputs and outputs together");
                    return false;
                }
            } else if (kw == ".type") {
                if (started) {
                    err = at(name, line_no, ".type after the first term");
                    return false;
                }
                // A missing or surplus word gives an empty t, which matches no type and ends in
                // the error below.
                const std::string_view t = words.size() == 2 ? words[1] : std::string_view();
                if (t == "f")
                    p.type = TYPE_F;
                else if (t == "fd")
                    p.type = TYPE_FD;
                else if (t == "fr")
                    p.type = TYPE_FR;
                else if (t == "fdr")
                    p.type = TYPE_FDR;
                else {
                    err = at(name, line_no, ".type must be f, fd, fr or fdr");
                    return false;
                }
            } else if (kw == ".p") {
                // The number is checked for its form only; it is not compared with the terms read.
                if (words.size() != 2 || !parse_count(words[1], n)) {
                    err = at(name, line_no, ".p needs a number");
                    return false;
                }
            } else if (kw == ".ilb" || kw == ".ob") {
                const int want = kw == ".ilb" ? p.ni : p.no;
                if (want < 0) {
                    err = at(name, line_no, std::string(kw) + " before " + (kw == ".ilb" ? ".i" : ".o"));
                    return false;
                }
                names = kw == ".ilb" ? &p.ilb : &p.ob;
                names->clear();
                names_want = want;
                names_have = 0;
                names_line = line_no;
                for (std::size_t k = 1; k < words.size(); ++k) {
                    if (!names->empty()) *names += ' ';
                    *names += words[k];
                    ++names_have;
                }
                if (names_have > names_want) {
                    err = at(name, line_no, "wrong number of names");
                    return false;
                }
                // With fewer names than wanted, `names` stays set and the next lines supply the
                // rest: after .i 4, ".ilb a b" may be followed by "c d".
                if (names_have == names_want) names = nullptr;
            } else {
                err = at(name, line_no, "keyword " + std::string(kw) + " is not supported");
                return false;
            }
            continue;
        }
        // Term characters; a term may go on over several lines.
        if (!start()) return false;
        // Messages about a term that ends early, or that conflicts with another, name the line
        // where the term began.
        if (term.empty()) term_line = line_no;
        const std::size_t need = static_cast<std::size_t>(p.ni + p.no);
        for (std::size_t k = 0; k < line.size(); ++k) {
            const char ch = line[k];
            if (ch == ' ' || ch == '\t' || ch == '|') continue;
            const std::string col = " (column " + std::to_string(k + 1) + ")";
            // A term is completed only at the end of a line, so a second one on the same line is
            // an error. With .i 2 and .o 1, "11 1 0" fails at column 6: blanks and bars do not
            // fill the term but do count as columns.
            if (term.size() == need) {
                err = at(name, line_no, "extra characters in a term" + col);
                return false;
            }
            // The part is told by how many characters the term already has, not by blanks or bars.
            const bool input = term.size() < static_cast<std::size_t>(p.ni);
            const char* allowed = input ? "-012" : "-~01234";
            if (!std::strchr(allowed, ch)) {
                err = at(name, line_no, std::string("illegal character '") + ch + "' in the " +
                                            (input ? "input" : "output") + " part" + col);
                return false;
            }
            term += ch;
        }
        // need is at least 1 because .o is, so a line of bars alone makes no term.
        if (term.size() == need) add_term();
    }
    if (names) {
        err = at(name, names_line, "wrong number of names");
        return false;
    }
    if (!term.empty()) {
        err = at(name, term_line, "missing characters: the term ends early");
        return false;
    }
    // Text without any term still gets its engine setup and empty lists, or the error for a
    // missing .i or .o.
    if (!start()) return false;
    // An output both ON and OFF at one point.
    if (p.type == TYPE_FR || p.type == TYPE_FDR) {
        // Compares ON cubes with OFF cubes pair by pair. After the first conflict, `bad` turns the
        // remaining calls into mere counting.
        std::size_t a = 0;
        bool bad = false;
        long la = 0, lb = 0;
        int out = 0;
        for_cubes(p.on, [&](Word* av, Word* ac) {
            std::size_t b = 0;
            if (!bad)
                for_cubes(p.off, [&](Word* bv, Word* bc) {
                    if (!bad && cubes_meet(av, ac, bv, bc)) {
                        bad = true;
                        la = on_lines[a];
                        lb = off_lines[b];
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
        if (bad) {
            // Outputs are numbered from 1 at the left in the message: with .o 4, bit 3 is output 1
            // and bit 0 is output 4.
            err = at(name, lb, "output " + std::to_string(p.no - out) + " is off here and on at line " +
                                   std::to_string(la));
            return false;
        }
    }
    return true;
}

bool pla_read_file(const char* path, Pla& p, std::string& err, const Pla* match) {
    // Cleared so that an older error is not reported; a failed open that leaves it at zero is
    // reported as a directory.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> f(base::open_read(path));
    if (!f) {
        err = std::string(path) + ": cannot open: " + (errno ? std::strerror(errno) : "it is a directory");
        return false;
    }
    std::string text;
    char buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, got);
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart.
    if (std::ferror(f.get())) {
        err = std::string(path) + ": read error";
        return false;
    }
    // The parser works on views into `text`, which lives until it returns; the names kept in p are
    // copies.
    return pla_parse(text, path, p, err, match);
}

// The reverse of add_term, using the engine's ni and no: with three inputs, c = 5 and v = 4 give
// "1-0".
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

void pla_write(std::FILE* out, const Pla& shape, const Block* f, int type, const Block* second) {
    base::out_format(out, ".i %d\n.o %d\n", shape.ni, shape.no);
    if (!shape.ilb.empty()) base::out_format(out, ".ilb %s\n", shape.ilb.c_str());
    if (!shape.ob.empty()) base::out_format(out, ".ob %s\n", shape.ob.c_str());
    const char* tname = type == TYPE_F ? "f" : type == TYPE_FD ? "fd" : "fr";
    base::out_format(out, ".type %s\n", tname);
    // Counted first because .p stands before the terms. It is 0 for type f or a null `second`,
    // which also keeps the second list from being written below.
    const long n2 = type == TYPE_F || !second ? 0 : logic::list_count(second);
    base::out_format(out, ".p %ld\n", logic::list_count(f) + n2);
    // In fr a "0" would put the output in the OFF-set, so outputs a term does not feed are written
    // as "~", which the reader ignores.
    const char other = type == TYPE_FR ? '~' : '0';
    auto lines = [&](const Block* l, char mark) {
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
    if (n2) lines(second, type == TYPE_FD ? '-' : '0');
    base::out_text(out, ".e\n");
    base::out_flush(out);
}

}  // namespace extmin
