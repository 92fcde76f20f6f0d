// Runs in one directory that call extmin(...) at the same time take turns
// over the exchange files: each reads the answer to its own request.  A run
// that cannot get its turn within the bound says so and ends with an error.
#include <fcntl.h>
#include <sys/file.h>

#include <fstream>
#include <string>
#include <vector>

#include "builtins/extmin.h"
#include "child_run.h"

namespace {

// A design whose one output is the function `expr` of a and b; extmin's
// answer replaces it, and the design prints what came back.
std::string design(const char* expr) {
    return std::string("inp a, b;\nout y;\ny = ") + expr + ";\nextmin(y);\nprint(y);\nend;\n";
}

class ExtminLockTest : public ChildRunTest {
protected:
    void SetUp() override {
        ChildRunTest::SetUp();
        // The stand-in answers with the request, slowly enough that a second
        // run would write its request in between without the lock.
        std::filesystem::create_directory("bin");
        std::ofstream("bin/extmin") << "#!/bin/sh\nsleep 0.3\ncp zarbdat.bi zarbdat.bo\n";
        std::filesystem::permissions("bin/extmin", std::filesystem::perms::owner_all);
        path_ = (dir_ / "bin").string() + ":/usr/bin:/bin";
    }

    // Starts zarb on source with its standard output in out; the pid.
    pid_t start(const std::string& source, const std::string& out) {
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            setenv("PATH", path_.c_str(), 1);
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen((out + ".err").c_str(), "w", stderr))
                std::_Exit(99);
            std::vector<std::string> args = {"zarb", source};
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            driver::run(static_cast<int>(args.size()), argv.data());
        }
        return pid;
    }

    static int wait_for(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string path_;
};

TEST_F(ExtminLockTest, TwoRunsInOneDirectoryEachReadTheirOwnAnswer) {
    std::ofstream("and.src") << design("a & b");
    std::ofstream("or.src") << design("a | b");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t first = start(round % 2 ? "or.src" : "and.src", "first.txt");
        pid_t second = start(round % 2 ? "and.src" : "or.src", "second.txt");
        EXPECT_EQ(wait_for(first), 0);
        EXPECT_EQ(wait_for(second), 0);
        const std::string and_text = "y = a & b ;\n\n", or_text = "y = b |\n    a ;\n\n";
        EXPECT_EQ(read("first.txt"), round % 2 ? or_text : and_text);
        EXPECT_EQ(read("second.txt"), round % 2 ? and_text : or_text);
    }
}

TEST_F(ExtminLockTest, ARunThatCannotGetItsTurnSaysSoAndEndsWithAnError) {
    std::ofstream("and.src") << design("a & b");
    // Another run holds the lock for the whole time.
    int fd = open("zarbdat.lck", O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    void (*short_wait)() = [] { builtins::extmin_lock_wait_ms = 200; };
    pid_t pid = fork();
    if (pid == 0) {
        short_wait();
        close(fd);
        setenv("PATH", path_.c_str(), 1);
        _exit(run_child({"zarb", "and.src"}));
    }
    EXPECT_EQ(wait_for(pid), 2);
    close(fd);
    EXPECT_EQ(read("stdout.txt"),
              "*** file:  and.src \n"
              " ** error ** line:   4  col:   1   another run in this directory held zarbdat.lck for 1 s: "
              "its extmin exchange did not end; run again when it has\n\n");
    EXPECT_EQ(read("stderr.txt"),
              "waiting for another run's extmin exchange to end (zarbdat.lck)\n\n*** errors detected ***\n");
    // Nothing of the exchange was written and extmin did not run.
    EXPECT_FALSE(std::filesystem::exists("zarbdat.bi"));
    EXPECT_FALSE(std::filesystem::exists("zarbdat.bo"));
}

}  // namespace
