// The interrupt prompt, driven through a pseudo-terminal on standard input.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "base/console.h"
#include "base/run.h"

namespace {

class InterruptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        // Key-at-a-time input on the terminal, as the console layer sets it.
        struct termios t;
        tcgetattr(slave_, &t);
        t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(slave_, TCSANOW, &t);
        saved_stdin_ = dup(0);
        dup2(slave_, 0);
        base::stmt_pos = {&seg_, 5};
        base::max_severity = 0;
    }
    void TearDown() override {
        base::console_restore();  // while standard input is still the test terminal
        dup2(saved_stdin_, 0);
        close(saved_stdin_);
        close(slave_);
        close(master_);
    }
    // Types keys and waits until the first has reached the terminal.
    void type(const char* keys) {
        ASSERT_EQ(write(master_, keys, std::strlen(keys)), static_cast<ssize_t>(std::strlen(keys)));
        struct pollfd p = {0, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 2000), 1);
    }
    static bool key_waiting() {
        struct pollfd p = {0, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }
    // Tests for the interrupt key, as statements do one after another, until
    // the keys typed are read; the terminal is asked only now and then, so a
    // key may take a few tests to be seen, but never more than two seconds.
    static void check_until_read(const char* activity) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (key_waiting() && std::chrono::steady_clock::now() < give_up)
            base::check_interrupt(activity);
    }
    static inline char text_[] = "x";
    base::Segment seg_{nullptr, 3, 1, "design.src", nullptr, 1, text_};
    int master_ = -1, slave_ = -1, saved_stdin_ = -1;
};

TEST_F(InterruptTest, NoKeyReturnsAtOnce) {
    testing::internal::CaptureStderr();
    base::check_interrupt("executing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(InterruptTest, OtherKeysAreConsumedAndIgnored) {
    for (const char* key : {"X", "a", "\n"}) {
        type(key);
        testing::internal::CaptureStderr();
        check_until_read("executing");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << key;
        EXPECT_FALSE(key_waiting()) << key;
    }
}

TEST_F(InterruptTest, AnsweringNoResumes) {
    type("xqN");
    testing::internal::CaptureStderr();
    check_until_read("checking syntax");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nprocessing statement located at:\n"
              "FILE   design.src    line: 3,   col: 5\n"
              "\nprogram interrupted while checking syntax\nQuit? (Y/N) n\n"
              "Resuming program execution\n");
    EXPECT_FALSE(key_waiting());
}

TEST_F(InterruptTest, AnsweringYesEndsWithTheStatusReportedSoFar) {
    EXPECT_EXIT(
        {
            base::max_severity = 1;
            type("\x1by");
            check_until_read("minimizing");
        },
        ::testing::ExitedWithCode(1),
        "while minimizing\nQuit\\? \\(Y/N\\) y\n\n\\*\\*\\* warnings detected \\*\\*\\*");
}

}  // namespace
