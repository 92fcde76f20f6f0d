// Names found in their scopes: many names in one scope, a function's
// parameters and locals before the globals, and the finding kept with a
// token only while the scopes stay as they were.  The declarations are parsed
// once per program, so one test walks through all three.
#include <string>

#include "source/token_cache.h"
#include "symbols/decl_fixture.h"

namespace {

// The names overlap on purpose: a is both a global and a parameter of f, k both a global and a
// local, and Kx differs from a possible kx only in case. The main program begins with k so that
// its first token is a name with two meanings.
constexpr const char* kSource =
    "int a, k, Kx, g0, g1, g2, g3, g4, g5, g6, g7, g8, g9, g10, g11, g12, g13, g14, g15, g16, g17;\n"
    "int f(a, p1, p2, p3, p4, p5, p6) int a; int p1; int p2; int p3; int p4; int p5; int p6;\n"
    "{ int k; int l1; int l2; int l3; int l4; int l5; int l6; return a + k; }\n"
    "k = a + Kx;\n"
    "end;\n";

// A null cell or one without a symbol gives "(none)", so a failed lookup shows up as a readable
// mismatch.
const char* name_of(const cells::Cell* c) { return c && c->symbol ? c->symbol->name : "(none)"; }

symbols::FuncRecord* record_of_f() {
    cells::Cell* f = symbols::lookup_symbol("f");
    return f ? f->func : nullptr;
}

struct ScopeTest : StoreTest {
    // The scope pointers are globals and outlive the test. The last walk ends with those of f
    // still set, and a failed ASSERT can leave any walk early, so they are reset here.
    void TearDown() override {
        symbols::scope_params = nullptr;
        symbols::scope_locals = nullptr;
        StoreTest::TearDown();
    }
};

void many_names_are_found_each_in_its_own_entry_and_case_counts() {
    for (int i = 0; i <= 17; ++i) {
        std::string n = "g" + std::to_string(i);
        EXPECT_STREQ(name_of(symbols::lookup_symbol(n.c_str())), n.c_str());
    }
    EXPECT_STREQ(name_of(symbols::lookup_symbol("Kx")), "Kx");
    EXPECT_EQ(symbols::lookup_symbol("kx"), nullptr);
    EXPECT_EQ(symbols::lookup_symbol("g18"), nullptr);
    EXPECT_EQ(symbols::lookup_symbol("l1"), nullptr) << "a local is not seen outside its function";
}

void parameters_then_locals_shadow_the_globals_until_the_scope_ends() {
    symbols::FuncRecord* f = record_of_f();
    ASSERT_NE(f, nullptr);
    cells::Cell* global_a = symbols::lookup_symbol("a");
    cells::Cell* global_k = symbols::lookup_symbol("k");
    symbols::Symbol* param_a = symbols::find_symbol(f->params, "a");
    symbols::Symbol* local_k = symbols::find_symbol(f->locals, "k");
    ASSERT_NE(param_a, nullptr);
    ASSERT_NE(local_k, nullptr);
    // find_symbol searches just the list it is given: l6 is in the locals and not in the
    // parameters.
    EXPECT_EQ(symbols::find_symbol(f->locals, "l6")->name, std::string("l6"));
    EXPECT_EQ(symbols::find_symbol(f->params, "l6"), nullptr);

    symbols::scope_params = &f->params;
    symbols::scope_locals = &f->locals;
    // Cells are compared by address, so equal contents could not hide a lookup that ended in the
    // wrong scope.
    EXPECT_EQ(symbols::lookup_symbol("a"), param_a->value);
    EXPECT_EQ(symbols::lookup_symbol("k"), local_k->value);
    // g5 is in neither list of f, so the lookup goes on to the globals.
    EXPECT_EQ(symbols::lookup_symbol("g5"), symbols::find_symbol(symbols::globals, "g5")->value);

    symbols::scope_params = nullptr;
    symbols::scope_locals = nullptr;
    EXPECT_EQ(symbols::lookup_symbol("a"), global_a);
    EXPECT_EQ(symbols::lookup_symbol("k"), global_k);
}

void a_tokens_finding_holds_only_while_the_scopes_stay_the_same() {
    symbols::FuncRecord* f = record_of_f();
    ASSERT_NE(f, nullptr);
    // The main program starts with "k = a": the place of its first name.
    source::next_token();
    // The reader still stands where parse_declarations left it, because the walks before this one
    // look names up without reading tokens.
    ASSERT_STREQ(source::token_raw, "k");
    const source::Mark at_k = source::tok_mark;
    cells::Cell* global_k = symbols::lookup_symbol("k");
    cells::Cell* local_k = symbols::find_symbol(f->locals, "k")->value;

    // Each call goes back to the same mark, so it meets the same token entry, where an earlier
    // finding may be kept. The first call below makes the finding and the second can use it.
    auto k_here = [&] {
        source::seek_source(at_k);
        source::next_token();
        EXPECT_NE(source::token_entry, nullptr);
        return symbols::lookup_token_symbol();
    };
    EXPECT_EQ(k_here(), global_k);
    EXPECT_EQ(k_here(), global_k);

    symbols::scope_params = &f->params;
    symbols::scope_locals = &f->locals;
    EXPECT_EQ(k_here(), local_k) << "entering the function's scopes";

    symbols::scope_params = nullptr;
    symbols::scope_locals = nullptr;
    EXPECT_EQ(k_here(), global_k) << "after the function's scopes end";

    // The same scopes, changed: a parameter declared later, then taken out
    // of reach again.
    symbols::scope_params = &f->params;
    symbols::scope_locals = &f->locals;
    // The two scope pointers keep their values here and only the list behind one of them grows, so
    // comparing pointers alone would still give local_k.
    symbols::Symbol* late = symbols::append_symbol(f->params, "k", symbols::K_INT);
    // The cell of g0 differs from both global_k and local_k, so a stale finding cannot pass for
    // the new one.
    late->value = symbols::lookup_symbol("g0");
    EXPECT_EQ(k_here(), late->value) << "a parameter declared after the first finding";
    symbols::hide_symbol(late);
    EXPECT_EQ(k_here(), local_k) << "a hidden entry is found no more";
}

}  // namespace

TEST_F(ScopeTest, NamesAreFoundInTheirScopes) {
    load(kSource);
    parse_declarations();
    {
        SCOPED_TRACE("many names");
        many_names_are_found_each_in_its_own_entry_and_case_counts();
    }
    {
        SCOPED_TRACE("shadowing");
        parameters_then_locals_shadow_the_globals_until_the_scope_ends();
    }
    {
        // This walk comes last because it moves the reader, adds an entry to the parameters of f
        // and leaves its scopes set, while the shadowing walk needs to start with the globals
        // alone.
        SCOPED_TRACE("token findings");
        a_tokens_finding_holds_only_while_the_scopes_stay_the_same();
    }
}
