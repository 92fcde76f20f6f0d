// The reading of PLA text, a line at a time and never a line whole.
#include "extmin/pla_text.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include "base/files.h"

namespace extmin {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

std::string at(const char* name, long line, const std::string& text) {
    return std::string(name) + ":" + std::to_string(line) + ": " + text;
}

bool parse_count(std::string_view w, long& n) {
    if (w.empty() || w.size() > 9) return false;
    n = 0;
    for (char ch : w) {
        if (ch < '0' || ch > '9') return false;
        n = n * 10 + (ch - '0');
    }
    return true;
}

// The longest word kept: a keyword, an argument or a name.  Longer ones
// are an error, so that no line is ever held whole.
constexpr std::size_t WORD_MAX = 4096;

// Characters of the text, from a string or read from a file in blocks.
class Source {
public:
    explicit Source(std::string_view text) : buf_(text.data()), end_(text.data() + text.size()) {}
    explicit Source(std::FILE* f) : f_(f) {}
    int get() {
        if (buf_ == end_ && !fill()) return EOF;
        return static_cast<unsigned char>(*buf_++);
    }
    int peek() {
        if (buf_ == end_ && !fill()) return EOF;
        return static_cast<unsigned char>(*buf_);
    }
    bool failed() const { return f_ && std::ferror(f_); }

private:
    bool fill() {
        if (!f_) return false;
        const std::size_t got = std::fread(block_, 1, sizeof block_, f_);
        buf_ = block_;
        end_ = block_ + got;
        return got > 0;
    }
    std::FILE* f_ = nullptr;
    const char* buf_ = nullptr;
    const char* end_ = nullptr;
    char block_[65536];
};

bool blank(int ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }

// The reading of one PLA text, line by line; a line is never kept whole:
// a term line keeps its term's characters, a command line its words.
class Reader {
public:
    Reader(Source& src, const char* name, PlaText& p, const TermFn& term, std::string& err)
        : src_(src), name_(name), p_(p), term_fn_(term), err_(err) {}

    bool run() {
        while (!ended_) {
            const int ch = first_of_line();
            if (ch == EOF) break;
            bool ok = true;
            if (ch == '\n') {
                get();
            } else if (names_) {
                ok = names_line();
            } else if (ch == '#') {
                ok = skip_line();
            } else if (ch == '.' && term_.empty()) {
                ok = command_line();
            } else if (p_.ni < 0 || p_.no < 0) {
                ok = skip_line();  // a title line, or any text before the shape is known
            } else {
                ok = term_line();
            }
            if (!ok) return false;
        }
        if (src_.failed()) {
            err_ = std::string(name_) + ": read error";
            return false;
        }
        if (names_) return fail_at(names_line_, "wrong number of names: " + names_what() + " ends early");
        if (!term_.empty()) return fail_at(term_line_, "missing characters: the term ends early");
        return shape_known();
    }

private:
    Source& src_;
    const char* name_;
    PlaText& p_;
    const TermFn& term_fn_;
    std::string& err_;
    long line_ = 0;
    long col_ = 0;           // of the character last read
    bool ended_ = false;
    bool started_ = false;   // a term has come
    std::string term_;       // characters of the term being read
    long term_line_ = 0;
    std::string* names_ = nullptr;  // .ilb or .ob being continued
    long names_want_ = 0, names_have_ = 0, names_line_ = 0;
    bool names_in_ = true;

    bool fail_at(long line, const std::string& text) {
        err_ = at(name_, line, text);
        return false;
    }
    std::string col_text() const { return " (column " + std::to_string(col_) + ")"; }
    std::string names_what() const { return std::string(names_in_ ? ".ilb" : ".ob"); }

    int get() {
        const int ch = src_.get();
        if (ch != EOF) ++col_;
        return ch;
    }
    // Starts a line: its first character that is not blank ('\n' for an
    // empty line, EOF at the end); the character stays to be read.
    int first_of_line() {
        ++line_;
        col_ = 0;
        for (;;) {
            const int ch = src_.peek();
            if (!blank(ch)) return ch;
            get();
        }
    }
    // Skips the rest of the line unread; false at a NUL character, which
    // no text holds (a binary file, or an endless device such as
    // /dev/zero).
    bool skip_line() {
        for (int ch = get(); ch != EOF && ch != '\n'; ch = get())
            if (ch == 0) return fail_at(line_, "a NUL character" + col_text() + ": this is no PLA text");
        return true;
    }
    // The next word of the line into w (empty at the end of the line, which
    // stays to be read); false when it is longer than WORD_MAX.
    bool word(std::string& w) {
        w.clear();
        while (blank(src_.peek())) get();
        for (int ch = src_.peek(); ch != EOF && ch != '\n' && !blank(ch); ch = src_.peek()) {
            if (ch == 0 || w.size() == WORD_MAX) {
                get();
                if (ch == 0) return fail_at(line_, "a NUL character" + col_text() + ": this is no PLA text");
                return fail_at(line_, "a word longer than " + std::to_string(WORD_MAX) + " characters" + col_text());
            }
            w += static_cast<char>(get());
        }
        return true;
    }
    // The words left on the line (a '#' starts a comment); false (with the
    // error set) when there are more than `most` or one is too long.
    bool args(std::vector<std::string>& out, std::size_t most, const std::string& kw) {
        out.clear();
        std::string w;
        for (;;) {
            if (!word(w)) return false;
            if (w.empty() || w[0] == '#') break;
            if (out.size() == most) return fail_at(line_, kw + " has too many words" + col_text());
            out.push_back(w);
        }
        return skip_line();
    }

    bool shape_known() {
        if (p_.ni >= 0 && p_.no >= 0) return true;
        err_ = std::string(name_) + ": " +
               (p_.ni < 0 && p_.no < 0 ? ".i and .o are missing" : p_.ni < 0 ? ".i is missing" : ".o is missing");
        return false;
    }

    // Names of .ilb or .ob: any words, exactly as many as inputs or outputs,
    // over as many lines as they take.
    bool names_line() {
        std::string w;
        for (;;) {
            if (!word(w)) return false;
            if (w.empty()) break;
            if (names_have_ == names_want_) return fail_at(line_, "wrong number of names: " + names_what() +
                                                                      " has more than " +
                                                                      std::to_string(names_want_) + col_text());
            if (!names_->empty()) *names_ += ' ';
            *names_ += w;
            ++names_have_;
        }
        if (names_have_ == names_want_) names_ = nullptr;
        return skip_line();
    }

    bool command_line() {
        std::string kw;
        if (!word(kw)) return false;
        std::vector<std::string> a;
        long n = 0;
        if (kw == ".e" || kw == ".end") {
            ended_ = true;
        } else if (kw == ".i" || kw == ".o") {
            if (started_) return fail_at(line_, kw + " after the first term");
            const long lo = kw == ".i" ? 0 : 1;
            if (!args(a, 1, kw) || a.size() != 1 || !parse_count(a[0], n) || n < lo || n > 4096) {
                err_.clear();
                return fail_at(line_, kw + " needs a number (" + (lo ? "1" : "0") + " to 4096)");
            }
            (kw == ".i" ? p_.ni : p_.no) = static_cast<int>(n);
        } else if (kw == ".type") {
            if (started_) return fail_at(line_, ".type after the first term");
            if (!args(a, 1, kw)) return false;
            const std::string t = a.size() == 1 ? a[0] : std::string();
            if (t == "f")
                p_.type = TYPE_F;
            else if (t == "fd")
                p_.type = TYPE_FD;
            else if (t == "fr")
                p_.type = TYPE_FR;
            else if (t == "fdr")
                p_.type = TYPE_FDR;
            else
                return fail_at(line_, ".type must be f, fd, fr or fdr");
        } else if (kw == ".p") {
            if (!args(a, 1, kw) || a.size() != 1 || !parse_count(a[0], n)) {
                err_.clear();
                return fail_at(line_, ".p needs a number");
            }
        } else if (kw == ".ilb" || kw == ".ob") {
            names_in_ = kw == ".ilb";
            const int want = names_in_ ? p_.ni : p_.no;
            if (want < 0) return fail_at(line_, kw + " before " + (names_in_ ? ".i" : ".o"));
            names_ = names_in_ ? &p_.ilb : &p_.ob;
            names_->clear();
            names_want_ = want;
            names_have_ = 0;
            names_line_ = line_;
            if (want == 0) names_ = nullptr;
            if (names_) return names_line();
            return skip_line();
        } else if (kw == ".phase" || kw == ".pair" || kw == ".label") {
            // The reference's directives for output phases and input pairs:
            // read, without effect here.
            if (kw != ".label") p_.notes += at(name_, line_, kw + " has no effect here and is ignored\n");
            return skip_line();
        } else {
            p_.notes += at(name_, line_, "unknown keyword " + kw + " is ignored\n");
            return skip_line();
        }
        return true;
    }

    // Term characters; a term may go on over several lines, and once it is
    // complete the rest of its line is skipped.
    bool term_line() {
        started_ = true;
        if (term_.empty()) term_line_ = line_;
        const std::size_t need = static_cast<std::size_t>(p_.ni + p_.no);
        for (;;) {
            const int ch = get();
            if (ch == EOF || ch == '\n') return true;
            if (blank(ch) || ch == '|') continue;
            const bool input = term_.size() < static_cast<std::size_t>(p_.ni);
            const char* allowed = input ? "-012" : "-~01234";
            if (ch == 0 || !std::strchr(allowed, ch)) {
                const std::string shown =
                    ch >= 32 && ch < 127 ? std::string("'") + static_cast<char>(ch) + "'" : "code " + std::to_string(ch);
                return fail_at(line_, "illegal character " + shown + " in the " + (input ? "input" : "output") +
                                          " part" + col_text());
            }
            term_ += static_cast<char>(ch);
            if (term_.size() == need) {
                if (!term_fn_(term_, term_line_)) return false;
                term_.clear();
                return skip_line();
            }
        }
    }
};

}  // namespace

bool pla_scan(std::string_view text, const char* name, PlaText& h, const TermFn& term, std::string& err) {
    Source src(text);
    return Reader(src, name, h, term, err).run();
}

bool pla_scan_file(const char* path, PlaText& h, const TermFn& term, std::string& err) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> f(base::open_read(path));
    if (!f) {
        err = std::string(path) + ": cannot open: " + (errno ? std::strerror(errno) : "it is a directory");
        return false;
    }
    auto src = std::make_unique<Source>(f.get());
    return Reader(*src, path, h, term, err).run();
}

}  // namespace extmin
