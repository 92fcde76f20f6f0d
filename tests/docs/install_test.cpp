// Installs the build into a scratch prefix with cmake --install, then runs
// the installed zarb on an installed example and a design that calls the
// installed extmin through PATH.
// usage: docs_install CMAKE BUILD_DIR
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell.h"

namespace {

std::string cmake, build_dir;

namespace fs = std::filesystem;

TEST(Install, InstalledProgramsRunFromThePrefix) {
    docs_test::ScratchDir prefix, work;
    ASSERT_TRUE(prefix.ok() && work.ok());
    docs_test::CommandResult inst = docs_test::run_shell(
        "'" + cmake + "' --install '" + build_dir + "' --prefix '" + prefix.path().string() + "'", work.path());
    ASSERT_EQ(inst.status, 0) << inst.output;

    const fs::path p = prefix.path();
    for (const char* f : {"bin/zarb", "bin/extmin", "share/man/man1/zarb.1", "share/man/man1/extmin.1",
                          "share/doc/zarb/language.md", "share/doc/zarb/tutorial.md",
                          "share/doc/zarb/examples/comparator.src", "share/doc/zarb/examples/sequence.src"})
        EXPECT_TRUE(fs::is_regular_file(p / f)) << f << " was not installed";

    // The installed zarb on the installed example prints what the built one does.
    const std::string example = (p / "share/doc/zarb/examples/comparator.src").string();
    docs_test::CommandResult built = docs_test::run_shell("'" + build_dir + "/zarb' '" + example + "'", work.path());
    docs_test::CommandResult installed =
        docs_test::run_shell("'" + (p / "bin/zarb").string() + "' '" + example + "'", work.path());
    EXPECT_EQ(installed.status, 0) << installed.output;
    EXPECT_NE(installed.output.find("gt = "), std::string::npos) << installed.output;
    EXPECT_EQ(installed.output, built.output);

    // extmin(...) finds the installed extmin through a PATH that holds
    // nothing else (the shell that runs it is started by its full name).
    ASSERT_TRUE(docs_test::write_file(work.path() / "ext.src",
                                      "inp a, b, c;\nout y;\n"
                                      "y = a & b & c | a & b & !c | a & !b;\n"
                                      "extmin(y);\nprint(y);\nend;\n"));
    docs_test::CommandResult ext = docs_test::run_shell(
        "PATH='" + (p / "bin").string() + "' zarb ext.src", work.path());
    EXPECT_EQ(ext.status, 0) << ext.output;
    EXPECT_EQ(ext.output, "calling program extmin\ny = a ;\n\n") << ext.output;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: docs_install CMAKE BUILD_DIR\n");
        return 2;
    }
    cmake = argv[1];
    build_dir = argv[2];
    return RUN_ALL_TESTS();
}
