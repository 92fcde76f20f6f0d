// The report of --lint warnings, once per text and position.
#include "base/lint.h"

#include <string>
#include <vector>

#include "base/diag.h"

namespace base {

bool lint_checks = false;

namespace {

struct Reported {
    const Segment* seg;
    int col;
    // An own copy, so the caller may reuse its text buffer after the call.
    std::string text;
};

std::vector<Reported>& reported() {
    static std::vector<Reported> list;
    return list;
}

}  // namespace

void lint_warning(const char* text, const SrcPos* pos) {
    // Without a position the key is a null segment and column 0, so such a text is reported once
    // in the run.
    const Segment* seg = pos ? pos->seg : nullptr;
    const int col = pos ? pos->col : 0;
    // Segments match by address, texts by content.
    for (const Reported& r : reported())
        if (r.seg == seg && r.col == col && r.text == text) return;
    reported().push_back({seg, col, text});
    report_text(text, Severity::Warning, pos);
}

}  // namespace base
