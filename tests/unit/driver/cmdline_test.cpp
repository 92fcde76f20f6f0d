// Option values the command line leaves in the run state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/run.h"
#include "driver/run.h"
#include "base/settings.h"
#include "base/mem.h"
#include "temp_dir.h"

namespace {

// Passes argument lists to driver::read_command_line and checks the process-wide state it leaves
// in base and settings. That state outlives a test, so SetUp resets it and creates a small
// design.src, and TearDown closes the streams the run opened before resetting again. Tests go
// through run(), which builds an argv as main would receive it, and then read the globals
// directly.
class CommandLineTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::ofstream("design.src") << "end;\n";
        driver::start_up();
        base::source_file = nullptr;
        base::verbose = false;
        base::trace_on = false;
    }
    void TearDown() override {
        if (base::source_file) std::fclose(base::source_file);
        base::source_file = nullptr;
        // Counting starts at 1 because slot 0 holds stdout, which has to stay open.
        for (int i = 1; i <= base::out_count; ++i) std::fclose(base::out_files[i]);
        for (int i = 1; i <= base::data_count; ++i) {
            std::fclose(base::data_files[i].fp);
            char* name = base::data_files[i].name;
            // mem_free is given the size too: the length plus the terminator, so 3 for "d1".
            base::mem_free(name, std::strlen(name) + 1);
        }
        // The trace may share stdout, as after -VT, and closing that would lose all later test
        // output.
        if (base::trace_stream && base::trace_stream != stdout) std::fclose(base::trace_stream);
        base::trace_stream = nullptr;
        driver::start_up();
        TempDirTest::TearDown();
    }
    static void run(std::vector<std::string> args) {
        // The program name goes in before any pointer is taken, since inserting moves the strings.
        args.insert(args.begin(), "zarb");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        driver::read_command_line(static_cast<int>(args.size()), argv.data());
    }
};

TEST_F(CommandLineTest, MinimizationLevel) {
    struct Row {
        const char* option;
        int level;
    };
    // Levels above 62 are held at 62, even when the digits overflow an int; -1 is kept. Without a
    // leading number the level is 1, and characters after the digits are ignored, so -M3x gives 3.
    const Row rows[] = {{"-M99", 62}, {"-M62", 62}, {"-M-1", -1}, {"-m7", 7},
                        {"-M", 1},    {"-Mx", 1},   {"-M3x", 3}, {"-M99999999999999999999", 62}};
    for (const Row& r : rows) {
        driver::start_up();
        if (base::source_file) std::fclose(base::source_file);
        base::source_file = nullptr;
        run({"design.src", r.option});
        EXPECT_EQ(settings::default_minlevel, r.level) << r.option;
    }
}

TEST_F(CommandLineTest, VerboseLetsTheArgumentGoOn) {
    run({"-vm5", "design.src", "-VT"});
    EXPECT_TRUE(base::verbose);
    EXPECT_EQ(settings::default_minlevel, 5);
    EXPECT_TRUE(base::trace_on);
    EXPECT_EQ(base::trace_stream, stdout);
}

TEST_F(CommandLineTest, NamesAreCutTo76Characters) {
    std::string long_name(90, 'n');
    // The file exists only under the cut name, so source_file is non-null only if the cut comes
    // before the open.
    std::ofstream(long_name.substr(0, 76)) << "end;\n";
    std::string path = "-I" + std::string(100, 'p');
    run({path, long_name});
    EXPECT_EQ(std::string(base::include_path), std::string(76, 'p'));
    EXPECT_EQ(std::string(base::source_name), long_name.substr(0, 76));
    EXPECT_NE(base::source_file, nullptr);
}

TEST_F(CommandLineTest, FilesAreNumberedInTheirOrder) {
    std::ofstream("d1") << "";
    std::ofstream("d2") << "";
    // The first plain name is the source and later ones are outputs. Outputs and -D files are
    // counted separately, so mixing them does not disturb either numbering.
    run({"-Dd1", "design.src", "o1", "-Dd2", "o2", "-Ttrace.txt"});
    EXPECT_STREQ(base::source_name, "design.src");
    ASSERT_EQ(base::out_count, 2);
    EXPECT_NE(base::out_files[1], stdout);
    EXPECT_NE(base::out_files[2], stdout);
    EXPECT_EQ(base::out_files[0], stdout);
    // The slot after the last opened output still refers to stdout.
    EXPECT_EQ(base::out_files[3], stdout);
    EXPECT_EQ(base::cur_output, base::out_files[1]);
    ASSERT_EQ(base::data_count, 2);
    EXPECT_STREQ(base::data_files[1].name, "d1");
    EXPECT_STREQ(base::data_files[2].name, "d2");
    EXPECT_TRUE(std::filesystem::exists("o2"));
    EXPECT_TRUE(std::filesystem::exists("trace.txt"));
    EXPECT_NE(base::trace_stream, stdout);
}

TEST_F(CommandLineTest, WithoutOutputFilesEquationsGoToStandardOutput) {
    run({"design.src"});
    EXPECT_EQ(base::out_count, 0);
    EXPECT_EQ(base::cur_output, stdout);
}

}  // namespace
