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
        // The page names its program in the NAME section and is not empty.
        docs_test::CommandResult text = docs_test::run_shell(
            "groff -man -Tutf8 -P-c '" + page + "' 2>/dev/null | col -b 2>/dev/null || true", dir.path());
        EXPECT_NE(text.output.find("NAME"), std::string::npos) << page;
        EXPECT_NE(text.output.find("EXIT STATUS"), std::string::npos) << page;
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
