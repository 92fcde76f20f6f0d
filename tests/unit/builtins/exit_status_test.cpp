// The status a run ends with when the program calls exit(n).
#include <fstream>
#include <string>

#include "child_run.h"

class ExitStatusTest : public ChildRunTest {};

// A status is one byte: codes 0..255 end as asked, every other code ends
// with 255, so that a request for failure never ends as success (256 and
// -256 would otherwise wrap to 0).
TEST_F(ExitStatusTest, CodesOutsideAByteEndWith255) {
    const struct {
        const char* code;
        int status;
    } cases[] = {
        {"0", 0},       {"3", 3},         {"255", 255},   {"256", 255},         {"512", 255},
        {"257", 255},   {"-1", 255},      {"-256", 255},  {"65536", 255},       {"2147483647", 255},
        {"-2147483647 - 1", 255},
    };
    for (const auto& c : cases) {
        std::ofstream("design.src") << "int k;\nk = " << c.code << ";\nexit(k);\nend;\n";
        EXPECT_EQ(run_child({"zarb", "design.src"}), c.status) << "exit(" << c.code << ")";
    }
}
