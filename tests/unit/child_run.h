// Whole runs of zarb in child processes, in a temporary directory of the
// test's own: the run ends the process as it always does, and the test reads
// what it left behind.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "temp_dir.h"

class ChildRunTest : public TempDirTest {
protected:
    // Runs zarb with args (the program name first) in a child process whose
    // standard output and error go to stdout.txt and stderr.txt; `prepare`
    // runs in the child first.  The exit status, or -1 when it did not exit.
    static int run_child(std::vector<std::string> args, void (*prepare)() = nullptr) {
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            if (!std::freopen("stdout.txt", "w", stdout) || !std::freopen("stderr.txt", "w", stderr))
                std::_Exit(99);
            if (prepare) prepare();
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            driver::run(static_cast<int>(args.size()), argv.data());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string read(const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
