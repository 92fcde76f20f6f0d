// The console keyboard: a test for a pending key and a read of one key
// without echo.  Only a terminal on standard input is ever read; a pipe or a
// file there is left alone.
#pragma once

namespace base {

// True once standard input has turned out not to be a terminal: no key can
// ever wait.
extern bool console_absent;

// The test of console_key_waiting where a terminal may be there.
bool console_key_poll();

// True when a key is waiting on the console terminal.  The first call puts
// the terminal into key-at-a-time mode without echo.  The terminal itself is
// asked at most once in a short interval (a hundredth of a second), so a
// test before every statement stays cheap; a key is seen within that time.
inline bool console_key_waiting() { return !console_absent && console_key_poll(); }

// Reads one key without echo; -1 when no key can be read.
int console_read_key();

// Gives the terminal back its settings; harmless when they were never changed.
void console_restore();

}  // namespace base
