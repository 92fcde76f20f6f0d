// Preprocessor messages: their own format, and the severity they record.
#include <gtest/gtest.h>

#include <cstring>

#include "base/diag.h"
#include "base/run.h"
#include "source/preproc.h"
#include "store_fixture.h"

namespace {

using base::Severity;
using PpReportTest = StoreTest;

TEST_F(PpReportTest, PreprocessorReportsRecordAtMostSeverity2) {
    // The heading in the expected output takes its name from here; both reports belong to this one
    // file, so it is printed once, before the first.
    std::strcpy(base::source_name, "design.src");  // the file being read
    source::pp_report("redefinition of symbol", Severity::Warning, 3);
    EXPECT_EQ(base::max_severity, 1);
    // The recorded maximum rises with the worse report: 1 after the warning, 2 after this.
    source::pp_report("unrecognizable statement", Severity::ContinueChecking, 4);
    EXPECT_EQ(base::max_severity, 2);
    EXPECT_EQ(diagnostics(), "file   design.src :\n**warning**  line: 3   redefinition of symbol\n"
                             "** error **  line: 4   unrecognizable statement\n");
}

}  // namespace
