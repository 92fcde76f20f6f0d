// Guards that undo on every way out of a scope: the nesting depth of
// recursively walked source text, and saved state such as the statement
// context of a loop or call.
#pragma once
#include "base/diag.h"

namespace base {

// Nested source text (blocks, branches, parentheses) is walked by recursion;
// past this depth the run ends with message 65 before the stack runs out.
constexpr int MAX_NESTING = 1000;

// Counts one level of nesting for as long as it lives.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : depth_(depth) {
        if (++depth_ > MAX_NESTING) report(Msg::NestingExceeded, Severity::Fatal, nullptr);
    }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth_;
};

// Gives a variable back the value it had when the guard was made, when the
// guard goes out of scope.
template <typename T>
class Restore {
public:
    explicit Restore(T& var) : var_(var), saved_(var) {}
    ~Restore() { var_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& var_;
    T saved_;
};

}  // namespace base
