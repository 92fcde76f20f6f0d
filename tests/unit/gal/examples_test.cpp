// The tests' reader and simulator on fuse maps that another assembler
// wrote: checksums, and the equations of each source read back (the 22V10
// registered-feedback rule included).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "gal_model.h"

namespace {

using galtest::Dev;
using galtest::Gal;
using Levels = std::map<int, bool>;

std::string slurp(const std::string& name) {
    std::ifstream in(std::string(GAL_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Gal load(const std::string& name, Dev dev, int qf) {
    const galtest::Jed j = galtest::read_jed(slurp(name));
    EXPECT_EQ(j.error, "") << name;
    EXPECT_EQ(j.qf, qf) << name;
    EXPECT_TRUE(j.fuse_sum_ok) << name;
    EXPECT_TRUE(j.transmission_ok) << name;
    return Gal(dev, j.fuses);
}

// Levels of the given pins from the bits of n.
Levels levels_of(const std::vector<int>& pins, unsigned n) {
    Levels l;
    for (std::size_t k = 0; k < pins.size(); ++k) l[pins[k]] = (n >> k) & 1;
    return l;
}

TEST(ForeignMaps, CombinationalSixteenV8Simple) {
    const Gal g = load("a_comb16v8.jed", Dev::G16V8, 2194);
    EXPECT_EQ(g.mode(), 0);
    // X = A*B + C on 19, /Y = A*/D + I1 on 18; I1 A B C D on pins 1..5.
    for (unsigned n = 0; n < 32; ++n) {
        const Levels l = g.settle(levels_of({1, 2, 3, 4, 5}, n));
        const bool i1 = l.at(1), a = l.at(2), b = l.at(3), c = l.at(4), d = l.at(5);
        EXPECT_EQ(l.at(19), (a && b) || c) << n;
        EXPECT_EQ(l.at(18), !((a && !d) || i1)) << n;
    }
}

TEST(ForeignMaps, TwentyTwoV10RegisteredFeedbackRule) {
    const Gal g = load("b_cnt22v10.jed", Dev::G22V10, 5892);
    EXPECT_EQ(g.olmc(23).cell, Gal::Cell::Registered);
    EXPECT_TRUE(g.olmc(23).active_high);
    // Q0.R = EN*/Q0 + /EN*Q0 ; Q1.R = EN*Q0*/Q1 + EN*/Q0*Q1 + /EN*Q1 ;
    // MAX = Q1*Q0 ; AR = RST.  EN pin 2, RST pin 3, Q0 23, Q1 22, MAX 21.
    for (unsigned n = 0; n < 16; ++n) {
        const Levels l = g.settle(levels_of({2, 3, 23, 22}, n));
        const bool en = l.at(2), rst = l.at(3), q0 = l.at(23), q1 = l.at(22);
        const Levels next = g.clock(l);
        EXPECT_EQ(next.at(23), (en && !q0) || (!en && q0)) << n;
        EXPECT_EQ(next.at(22), (en && q0 && !q1) || (en && !q0 && q1) || (!en && q1)) << n;
        EXPECT_EQ(l.at(21), q1 && q0) << n;
        EXPECT_EQ(g.row_value(0, l), rst) << n;
        EXPECT_FALSE(g.row_value(131, l)) << n;
    }
    // The literals as the source wrote them: /Q0 sits in the true column.
    bool never = false;
    const auto lits = g.row_literals(2, never);
    ASSERT_EQ(lits.size(), 2u);
    EXPECT_FALSE(never);
    EXPECT_EQ(lits[0].pin, 23);
    EXPECT_FALSE(lits[0].positive);
    EXPECT_EQ(lits[1].pin, 2);
    EXPECT_TRUE(lits[1].positive);
}

TEST(ForeignMaps, TwentyV8Registered) {
    const Gal g = load("c_shift20v8.jed", Dev::G20V8, 2706);
    EXPECT_EQ(g.mode(), 2);
    // DIN 2, EN 3; Q0 20, Q1 19, Q2 18 registered; ANY 22 with OE = /EN.
    for (unsigned n = 0; n < 32; ++n) {
        Levels in = levels_of({2, 3, 20, 19, 18}, n);
        in[13] = false;  // /OE tied low
        const Levels l = g.settle(in);
        const bool din = l.at(2), en = l.at(3), q0 = l.at(20), q1 = l.at(19), q2 = l.at(18);
        const Levels next = g.clock(l);
        EXPECT_EQ(next.at(20), (din && en) || (q0 && !en)) << n;
        EXPECT_EQ(next.at(19), (q0 && en) || (q1 && !en)) << n;
        EXPECT_EQ(!next.at(18), (!q1 && en) || (!q2 && !en)) << n;
        EXPECT_EQ(g.enabled(22, l), !en) << n;
        if (!en) {
            EXPECT_EQ(l.at(22), q0 || q1 || q2) << n;
        }
        EXPECT_TRUE(g.enabled(20, l));
    }
}

TEST(ForeignMaps, SixteenV8ComplexTristate) {
    const Gal g = load("d_tri16v8.jed", Dev::G16V8, 2194);
    EXPECT_EQ(g.mode(), 1);
    EXPECT_FALSE(g.enabled(17, {})) << "pin 17 is an input: never driven";
    // Z.T = A*B + /C*IN17 ; Z.E = OE*/D ; A B C D OE on pins 1..5, IN17 17.
    for (unsigned n = 0; n < 64; ++n) {
        const Levels l = g.settle(levels_of({1, 2, 3, 4, 5, 17}, n));
        const bool a = l.at(1), b = l.at(2), c = l.at(3), d = l.at(4), oe = l.at(5),
                   in17 = l.at(17);
        EXPECT_EQ(g.enabled(19, l), oe && !d) << n;
        if (oe && !d) {
            EXPECT_EQ(l.at(19), (a && b) || (!c && in17)) << n;
        }
    }
}

TEST(ForeignMaps, ReaderRejectsDamagedFiles) {
    std::string t = slurp("a_comb16v8.jed");
    // GALasm writes the fuse checksum in lower case; it still must match.
    ASSERT_TRUE(galtest::read_jed(t).fuse_sum_ok);
    std::string bad_fuse = t;
    bad_fuse.replace(bad_fuse.find("L0000 0") + 6, 1, "1");
    EXPECT_FALSE(galtest::read_jed(bad_fuse).fuse_sum_ok);
    EXPECT_FALSE(galtest::read_jed(bad_fuse).transmission_ok);
    EXPECT_NE(galtest::read_jed(t.substr(0, t.find('\x03'))).error, "");
}

}  // namespace
