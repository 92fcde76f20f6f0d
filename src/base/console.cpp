// Console keys through POSIX terminal settings.  The terminal is switched to
// non-canonical mode without echo on the first poll and switched back on
// every way out of the process (normal exit, fatal signals).
#include "base/console.h"
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace base {

namespace {

enum class Mode { unknown, not_a_terminal, raw };
Mode mode = Mode::unknown;
struct termios saved;
volatile std::sig_atomic_t changed = 0;

// Asking the terminal costs a system call, far more than a statement of a
// loop takes; a key waits about this long at most before it is seen.
constexpr long long POLL_INTERVAL_NS = 10'000'000;
// No poll before this time on the monotonic clock; 0 asks at the next test.
long long next_poll = 0;

long long clock_now() {
    struct timespec t;
#ifdef CLOCK_MONOTONIC_COARSE
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);  // no system call, a few ms coarse
#else
    clock_gettime(CLOCK_MONOTONIC, &t);
#endif
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void restore_now() {
    if (changed) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        changed = 0;
    }
}

void on_fatal_signal(int sig) {
    restore_now();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool enter_raw_mode() {
    if (mode == Mode::raw) return true;
    if (mode == Mode::not_a_terminal) return false;
    mode = Mode::not_a_terminal;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
        console_absent = true;
        return false;
    }
    struct termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    std::atexit(restore_now);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, on_fatal_signal);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    changed = 1;
    mode = Mode::raw;
    return true;
}

}  // namespace

bool console_absent = false;

bool console_key_poll() {
    if (!enter_raw_mode()) return false;
    const long long now = clock_now();
    if (now < next_poll) return false;
    next_poll = now + POLL_INTERVAL_NS;
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

int console_read_key() {
    if (!enter_raw_mode()) return -1;
    unsigned char c = 0;
    if (read(STDIN_FILENO, &c, 1) != 1) return -1;
    next_poll = 0;  // keys typed ahead are seen at the next test
    return c;
}

void console_restore() { restore_now(); }

}  // namespace base
