// The statement skippers.
#include "store_fixture.h"

TEST_F(StoreTest, SkipStatementStopsBehindTheRightSemicolonOrBrace) {
    struct Row {
        const char* text;
        const char* next;  // the word read after skipping
    };
    const Row rows[] = {
        {"x = \"a;b\\\";c\" ; next", "next"},     // ';' inside a string
        {"x = a b ; next", "next"},
        {"{ a; { b; \"}\"; } c; } next", "next"},  // a block with a nested block
        {"while (a) { b; } next", "next"},         // stops after a block met on the way
        {"a b } next", ""},                        // a '}' is not stepped over
    };
    for (const Row& r : rows) {
        load(std::string(r.text) + " tail\n");
        source::skip_statement();
        EXPECT_FALSE(source::token_pending());
        EXPECT_EQ(take(), r.next) << r.text;
    }
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(StoreTest, SkipOneStatementTakesConditionalsAndLoopsWhole) {
    struct Row {
        const char* text;
        const char* next;
    };
    const Row rows[] = {
        {"x = 1; next", "next"},
        {"if (a) x; else y; next", "next"},
        {"IF (a) { x; } ELSE { y; } next", "next"},
        {"if (a) x; next", "next"},             // no else: the next word stays pending
        {"if (a) x; .else y; next", ".else"},    // .else belongs to .if only
        {".if (a) x; .else { y; } next", "next"},
        {".if (a) x; else y; next", "else"},
        // A governed conditional takes its own else with it.
        {"if (a) .if (b) x; .else y; next", "next"},
        {"if (a) if (b) x; else y; else z; next", "next"},
        {".if (a) if (b) x; else y; .else z; next", "next"},
        {"for (i = 0, 3) if (b) x; else y; next", "next"},
        {"while (f(a, (b))) .if (c) x; .else y; next", "next"},
        {"while (a) { b; c; } next", "next"},
        {"for (i = 1, 3) x; next", "next"},
        {"for (i = 1, 3) while (b) { c; } next", "next"},
        {"{ a; if (b) c; else { d; } } next", "next"},
        {"; next", "next"},
    };
    for (const Row& r : rows) {
        load(std::string(r.text) + " tail\n");
        source::skip_one_statement();
        EXPECT_EQ(take(), r.next) << r.text;
    }
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(StoreTest, EndInASkippedBranchIsSkippedInPass2) {
    load("if (a) { end; } else end; next tail\n");
    base::pass_no = 2;
    source::skip_one_statement();
    EXPECT_EQ(take(), "next");
}

TEST(SkipDeathTest, EndInASkippedBranchEndsPass1) {
    EXPECT_EXIT(
        {
            load_for_death_test("if (a) {\n  x;\n  end;\n}\nnext\n", 1);
            source::skip_one_statement();
        },
        ::testing::ExitedWithCode(2), "line:   3  col:   3   premature end statement");
}
