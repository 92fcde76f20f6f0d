// Whole files are written through a temporary file: a write that fails
// leaves what the file held, and a complete one replaces it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/outputs.h"
#include "temp_dir.h"

namespace {

std::string read_all(const char* name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WholeFileTest : public TempDirTest {};

TEST_F(WholeFileTest, CompleteWriteReplacesTheFileAndLeavesNoTemporary) {
    std::ofstream("out.jed") << "old contents\n";
    ASSERT_TRUE(base::write_whole_file("out.jed", "new contents\n"));
    EXPECT_EQ(read_all("out.jed"), "new contents\n");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) (void)e, ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(WholeFileTest, FailedWriteLeavesTheOldFile) {
    std::ofstream("out.jed") << "old contents\n";
    // A file-size limit stands in for a full disk; the write runs in a child
    // so that the limit and its signal stay there.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {4, 4};
        setrlimit(RLIMIT_FSIZE, &lim);
        _exit(base::write_whole_file("out.jed", std::string(4096, 'x')) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_all("out.jed"), "old contents\n");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) (void)e, ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(WholeFileTest, ReservedNamesAreKeptApart) {
    // A name not yet existing, given twice in two spellings, is one file.
    ASSERT_TRUE(base::reserve_output("a.blif"));
    EXPECT_FALSE(base::reserve_output("./a.blif"));
    EXPECT_TRUE(base::is_output_file("a.blif"));
    EXPECT_FALSE(base::is_output_file("b.blif"));
    // Devices may be named for any number of outputs.
    EXPECT_TRUE(base::reserve_output("/dev/null"));
    EXPECT_TRUE(base::reserve_output("/dev/null"));
}

}  // namespace
