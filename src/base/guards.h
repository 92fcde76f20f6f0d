// Nested source text (blocks, branches, parentheses) is walked by recursion;
// past this depth the run ends with message 65 before the stack runs out.
#pragma once
#include "base/diag.h"

namespace base {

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

}  // namespace base
