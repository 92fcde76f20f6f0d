// Which files open for reading, and which names are refused as outputs
// because the run reads the same file under them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/files.h"
#include "base/run.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zarb-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::string cmd = "rm -rf " + dir_;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string make(const char* name, const char* text) {
        std::string path = dir_ + "/" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
        return path;
    }
    std::string dir_;
};

TEST_F(FilesTest, ADirectoryDoesNotOpenForReading) {
    EXPECT_EQ(base::open_read(dir_.c_str()), nullptr);
    std::string file = make("a.src", "end;\n");
    // Not kept as a file the run reads: its inode may come back as another
    // test's file once this directory is gone.
    FILE* f = base::open_read(file.c_str(), false);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(base::open_read((dir_ + "/none").c_str()), nullptr);
}

// One test: the remembered identities live for the whole process.
TEST_F(FilesTest, AnyNameOfAFileTheRunReadsIsAnInputFile) {
    std::string source = make("design.src", "end;\n");
    std::string other = make("other.txt", "x\n");
    std::string hard = dir_ + "/hard.src";
    std::string soft = dir_ + "/soft.src";
    ASSERT_EQ(link(source.c_str(), hard.c_str()), 0);
    ASSERT_EQ(symlink(source.c_str(), soft.c_str()), 0);

    EXPECT_FALSE(base::is_input_file(hard.c_str()));
    base::keep_input_identity(source.c_str());
    EXPECT_TRUE(base::is_input_file(source.c_str()));
    EXPECT_TRUE(base::is_input_file(hard.c_str()));
    EXPECT_TRUE(base::is_input_file(soft.c_str()));
    EXPECT_TRUE(base::is_input_file((dir_ + "/./design.src").c_str()));
    EXPECT_FALSE(base::is_input_file(other.c_str()));
    // A name that names nothing yet, and a file that is not a regular one,
    // are never input files: opening them for output empties nothing.
    EXPECT_FALSE(base::is_input_file((dir_ + "/new.txt").c_str()));
    base::keep_input_identity("/dev/null");
    EXPECT_FALSE(base::is_input_file("/dev/null"));

    // A data file that is open counts without being remembered by name.
    std::string data = make("data.pla", ".i 1\n");
    base::data_files[3].fp = std::fopen(data.c_str(), "r");
    ASSERT_NE(base::data_files[3].fp, nullptr);
    EXPECT_TRUE(base::is_input_file(data.c_str()));
    std::fclose(base::data_files[3].fp);
    base::data_files[3].fp = nullptr;
    EXPECT_FALSE(base::is_input_file(data.c_str()));
}

}  // namespace
