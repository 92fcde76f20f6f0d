// Expressions and assignments evaluated again at the same place while
// executing run from their kept plans: the results, the reader's state after
// them and the counters are those of reading the text, the variables are
// read anew each time, and a plan gives way when the scopes change.  The
// declarations are parsed once per program, so one test walks through all.
#include <cstring>
#include <string>

#include "cells/cell.h"
#include "interp/cond.h"
#include "interp/expr.h"
#include "interp/plan.h"
#include "source/token_cache.h"
#include "symbols/decl_fixture.h"

namespace {

constexpr const char* kSource =
    "int a, k, n;\n"
    "int f(a) int a; { return a; }\n"
    "k = a * 3 + n;\n"
    "n = (7 - 2) << 1;\n"
    "end;\n";

// What an evaluation leaves behind besides its value.
struct After {
    std::int32_t value;
    bool constant;
    int off;
    char cur;
    int tok_col;
    std::string token;
    bool operator==(const After&) const = default;
};

std::ostream& operator<<(std::ostream& os, const After& a) {
    return os << a.value << (a.constant ? " constant" : "") << " at " << a.off << " '" << a.cur
              << "' token " << a.token << " col " << a.tok_col;
}

// Evaluates the expression at `at` as an assignment's value is evaluated.
After eval_at(source::Mark at) {
    source::seek_source(at);
    cells::Cell* c = interp::expr_eval(nullptr);
    EXPECT_NE(c, nullptr);
    if (!c) return {};
    After r{*c->ip, (c->vflags & cells::VF_DC) != 0, source::cur_mark.off, source::cur_char,
            source::tok_pos.col, source::token};
    cells::cell_free(c);
    return r;
}

struct PlanTest : StoreTest {
    void TearDown() override {
        symbols::scope_params = nullptr;
        symbols::scope_locals = nullptr;
        interp::plans_clear();
        base::pass_no = 1;
        StoreTest::TearDown();
    }
    // Marks of the two statements of the main program and of their values.
    source::Mark stmt[2], value[2];
    void find_marks() {
        for (int i = 0; i < 2; ++i) {
            source::next_token();
            stmt[i] = source::tok_mark;
            source::take_token();
            source::skip_char();  // the '='
            value[i] = source::cur_mark;
            source::skip_statement();
        }
    }
};

void a_plan_repeats_what_reading_did(PlanTest& t) {
    *var("a")->ip = 2;
    *var("n")->ip = 1;
    const After read = eval_at(t.value[0]);
    EXPECT_EQ(read.value, 7);
    EXPECT_FALSE(read.constant);
    EXPECT_EQ(read.cur, ';');
    EXPECT_EQ(read.token, "n");
    EXPECT_EQ(eval_at(t.value[0]), read) << "from the plan";

    const After constant = eval_at(t.value[1]);
    EXPECT_EQ(constant.value, 10);
    EXPECT_TRUE(constant.constant) << "numbers alone make a constant";
    EXPECT_EQ(eval_at(t.value[1]), constant) << "from the plan";
}

void a_plan_reads_the_variables_anew(PlanTest& t) {
    *var("a")->ip = 2;
    *var("n")->ip = 1;
    EXPECT_EQ(eval_at(t.value[0]).value, 7);
    *var("a")->ip = 10;
    EXPECT_EQ(eval_at(t.value[0]).value, 31);
    *var("n")->ip = -31;
    EXPECT_EQ(eval_at(t.value[0]).value, -1);
}

void a_plan_gives_way_when_the_scopes_change(PlanTest& t) {
    cells::Cell* f = symbols::lookup_symbol("f");
    ASSERT_NE(f, nullptr);
    symbols::Symbol* param = symbols::find_symbol(f->func->params, "a");
    ASSERT_NE(param, nullptr);
    cells::Cell* arg = cells::cell_new(cells::VT_INT);
    arg->ival = 100;
    cells::Cell* saved = param->value;
    param->value = arg;

    *var("a")->ip = 2;
    *var("n")->ip = 1;
    EXPECT_EQ(eval_at(t.value[0]).value, 7);
    symbols::scope_params = &f->func->params;
    symbols::scope_locals = &f->func->locals;
    EXPECT_EQ(eval_at(t.value[0]).value, 301) << "the parameter a";
    EXPECT_EQ(eval_at(t.value[0]).value, 301) << "the parameter a, from the plan";
    symbols::scope_params = nullptr;
    symbols::scope_locals = nullptr;
    EXPECT_EQ(eval_at(t.value[0]).value, 7) << "the global a again";

    // A new entry found by the name: the scopes changed under the same pair.
    symbols::scope_params = &f->func->params;
    symbols::scope_locals = &f->func->locals;
    symbols::Symbol* late = symbols::append_symbol(f->func->locals, "n", symbols::K_INT);
    cells::Cell* late_n = cells::cell_new(cells::VT_INT);
    late_n->ival = 50;
    late->value = late_n;
    EXPECT_EQ(eval_at(t.value[0]).value, 350) << "a local n declared after the plan was made";
    symbols::hide_symbol(late);
    late->value = nullptr;
    EXPECT_EQ(eval_at(t.value[0]).value, 301) << "the local n out of reach again";
    symbols::scope_params = nullptr;
    symbols::scope_locals = nullptr;

    param->value = saved;
    cells::cell_free(arg);
    cells::cell_free(late_n);
}

void an_assignment_runs_from_its_plan(PlanTest& t) {
    *var("a")->ip = 2;
    *var("n")->ip = 1;
    auto run_at = [&](source::Mark at) {
        source::seek_source(at);
        source::next_token();
        long before = base::stmt_executed;
        interp::stmt_execute();
        EXPECT_EQ(base::stmt_executed, before + 1);
        return std::make_pair(source::cur_mark.off, base::stmt_pos.col);
    };
    auto read = run_at(t.stmt[0]);
    EXPECT_EQ(*var("k")->ip, 7);
    *var("k")->ip = 0;
    *var("a")->ip = 3;
    EXPECT_EQ(run_at(t.stmt[0]), read) << "from the plan: the reader after the ';'";
    EXPECT_EQ(*var("k")->ip, 10);
    EXPECT_EQ(base::stmt_pos.col, 1);
}

}  // namespace

TEST_F(PlanTest, PlansRepeatReading) {
    load(kSource);
    parse_declarations();
    base::pass_no = 2;
    interp::cond_reset();
    find_marks();
    {
        SCOPED_TRACE("repeat");
        a_plan_repeats_what_reading_did(*this);
    }
    {
        SCOPED_TRACE("variables");
        a_plan_reads_the_variables_anew(*this);
    }
    {
        SCOPED_TRACE("scopes");
        a_plan_gives_way_when_the_scopes_change(*this);
    }
    {
        SCOPED_TRACE("assignment");
        an_assignment_runs_from_its_plan(*this);
    }
    EXPECT_EQ(base::max_severity, 0);
}
