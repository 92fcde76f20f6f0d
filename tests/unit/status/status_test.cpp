// Its own test program: the declarations can be parsed once per program.
// Status codes: the flag bits read from a value, and decoding.  Minimization
// marks are set by hand here, as the minimizers leave them.
#include "symbols/decl_fixture.h"
#include "symbols/status.h"

namespace {

using cells::Cell;
using namespace symbols;

// Gives a Boolean cell a completely specified value (the constant 1) with
// the value flags given.
void set_value(Cell* c, std::uint16_t vflags) {
    logic::bf_release(c->on);
    logic::bf_release(c->off);
    c->on = logic::bf_addref(logic::bf_one);
    c->off = logic::bf_addref(logic::bf_zero);
    c->vflags = vflags;
}

// The declarations can be parsed only once per test program.
TEST_F(StoreTest, StatusCodes) {
    load("inp a, b;\nout x, y;\nnode nd;\nff q[2];\nbool t;\nend;\n");
    parse_declarations();
    base::pass_no = 2;

    // The flags come from the value, or from a node's or flip-flop's
    // function cell.  A fresh output is all don't-care.
    EXPECT_EQ(status_code(var("y")), (1 << 16) + 1 + ST_DONT_CARE);
    set_value(var("x"), cells::VF_MIN_ON);
    EXPECT_EQ(status_code(var("x")), (1 << 16) + ST_MINIMIZED);
    // Minimized in complemented form: the OFF side is printed.
    set_value(var("x"), cells::VF_MIN_OFF);
    EXPECT_EQ(status_code(var("x")), (1 << 16) + ST_MINIMIZED + ST_NEGATIVE);
    set_value(var("x"), cells::VF_MIN_AUTO);
    EXPECT_EQ(status_code(var("x")), 1 << 16);
    // A node's function cell stands for the node.
    Cell* nd = var("nd");
    set_value(nd->part, cells::VF_MIN_ON);
    EXPECT_EQ(status_code(nd), (2 << 16) + ST_MINIMIZED);
    EXPECT_EQ(status_code(nd->part), status_code(nd));
    Cell* q1 = var("q[1]");
    EXPECT_EQ(status_code(q1->part), (3 << 16) + 1 + ST_DONT_CARE);
    set_value(var("t"), cells::VF_MIN_OFF);
    EXPECT_EQ(status_code(var("t")), (4 << 16) + ST_MINIMIZED + ST_NEGATIVE);
    // An input carries class and position only.
    var("b")->vflags = cells::VF_MIN_OFF;
    EXPECT_EQ(status_code(var("b")), 1);

    // Decoding reads class and position and ignores the flags.
    set_value(var("x"), cells::VF_MIN_OFF);
    for (const char* name : {"a", "b", "x", "y", "nd", "q[0]", "q[1]"})
        EXPECT_EQ(var_by_status(status_code(var(name))), var(name)) << name;
}

}  // namespace
