// Builds a source store from text written to a temporary directory, with the
// diagnostics captured in a temporary file.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/diag.h"
#include "base/run.h"
#include "source/store.h"
#include "source/tokenizer.h"
#include "temp_dir.h"

class StoreTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        diag_ = std::tmpfile();
        ASSERT_NE(diag_, nullptr);
        base::error_stream = diag_;
        base::max_severity = 0;
        base::pass_no = 1;
        base::last_file_printed[0] = '\0';
        base::include_path[0] = '\0';
    }

    void TearDown() override {
        source::free_store();
        if (base::source_file) std::fclose(base::source_file);
        base::source_file = nullptr;
        base::error_stream = stdout;
        std::fclose(diag_);
        TempDirTest::TearDown();
    }

    static void write_file(const std::string& name, const std::string& text) {
        std::ofstream out(name, std::ios::binary);
        out << text;
    }

    // Loads text as the source file design.src and rewinds the stream.
    void load(const std::string& text) {
        write_file("design.src", text);
        if (base::source_file) std::fclose(base::source_file);
        base::source_file = std::fopen("design.src", "r");
        ASSERT_NE(base::source_file, nullptr);
        std::strcpy(base::source_name, "design.src");
        source::load_source();
        source::rewind_source();
    }

    // Everything the diagnostics printed so far.
    std::string diagnostics() {
        std::fflush(diag_);
        std::rewind(diag_);
        std::string all;
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, diag_)) > 0) all.append(buf, n);
        return all;
    }

    // The store's segments, each as "text@line:col" with "<-line:col" for a
    // macro origin.
    static std::vector<std::string> segments() {
        std::vector<std::string> out;
        for (const source::Segment* s = source::store_head; s; s = s->next) {
            std::string d = std::string(s->text, static_cast<std::size_t>(s->len)) + "@" +
                            std::to_string(s->line) + ":" + std::to_string(s->column);
            if (s->origin) {
                d += "<-" + std::to_string(s->origin->line) + ":" +
                     std::to_string(s->origin->column);
            }
            out.push_back(d);
        }
        return out;
    }

    // The next word token as written, taken; "" stands for a single
    // character token, which is stepped over.
    static std::string take() {
        source::next_token();
        std::string t = source::token_raw;
        if (t.empty()) {
            source::skip_char();
        } else {
            source::take_token();
        }
        return t;
    }

    FILE* diag_ = nullptr;
};

// For death tests: loads `text` as design.src from a fresh directory, with
// diagnostics on standard error, and rewinds the store for pass `pass`.
inline void load_for_death_test(const char* text, int pass) {
    char tmpl[] = "/tmp/zarb-unit-XXXXXX";
    std::filesystem::current_path(mkdtemp(tmpl));
    std::ofstream("design.src") << text;
    base::source_file = std::fopen("design.src", "r");
    std::strcpy(base::source_name, "design.src");
    base::error_stream = stderr;
    base::pass_no = pass;
    source::load_source();
    source::rewind_source();
}
