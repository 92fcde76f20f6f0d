// Renders every man page with groff as man(1) does and fails on any warning.
// usage: docs_man PAGE.1...   (skipped with status 77 when groff is missing)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell.h"

namespace {

std::vector<std::string> pages;

TEST(ManPages, RenderWithoutWarnings) {
    ASSERT_FALSE(pages.empty());
    docs_test::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    for (const std::string& page : pages) {
        // -ww: every warning; the rendered text goes away, the warnings stay.
        docs_test::CommandResult r =
            docs_test::run_shell("groff -man -Tutf8 -ww '" + page + "' 2>&1 >/dev/null", dir.path());
        EXPECT_EQ(r.status, 0) << page;
        EXPECT_EQ(r.output, "") << page << ": groff warns:\n" << r.output;
        // The sections a user looks for are there.
        std::string roff = docs_test::read_file(page);
        for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH FILES", ".SH EXIT STATUS",
                                    ".SH EXAMPLES"})
            EXPECT_NE(roff.find(section), std::string::npos) << page << " has no " << section;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (docs_test::run_shell("command -v groff", "/").status != 0) {
        std::printf("SKIP: groff is not installed (apt-get install groff), the man pages are not rendered\n");
        return 77;
    }
    for (int i = 1; i < argc; ++i) pages.push_back(argv[i]);
    return RUN_ALL_TESTS();
}
