// What the PLA writer writes, the PLA reader reads back as the same
// functions: for random outputs over five variables, some with don't-care
// points and some completely specified, in every writing mode (the term
// lines of modes 3 and 4 under a header of their type), the ON-set and the
// OFF-set of every output agree at every point.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "builtins/pla.h"
#include "interp/interp_fixture.h"

namespace {

using cells::Cell;
using interp_test::holds;
using logic::BF;
using logic::Word;

constexpr int VARS = 5;
constexpr unsigned POINTS = 1u << VARS;

class PlaTest : public interp_test::InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        cells::GroupBuild g(cells::VT_SIGNAL_GROUP);
        g.group->vflags |= cells::VF_BORROWED;
        for (int k = 0; k < VARS; ++k) g.add(signal(k));
        inputs_ = g.group;
    }
    void TearDown() override {
        for (cells::ListNode* n = inputs_->elems; n; n = n->next) free_signal(n->cell);
        cells::cell_free(inputs_);
        EXPECT_EQ(cells::live_cells, cells_);
        EXPECT_EQ(cells::live_nodes, nodes_);
        InterpTest::TearDown();
    }

    // A random cover; each variable is left out, positive or negative.
    static BF* random_cover(std::mt19937& rng, int cubes) {
        BF* h = logic::bf_new();
        h->list = logic::block_new();
        logic::Block* tail = h->list;
        for (int i = 0; i < cubes; ++i) {
            Word value = 0, care = 0;
            for (int v = 0; v < VARS; ++v) {
                unsigned r = rng() % 3;
                if (r) care |= 1u << v;
                if (r == 1) value |= 1u << v;
            }
            tail = logic::list_add_cube(tail, &value, &care);
        }
        return h;
    }

    // A value with don't-care points (OFF-set drawn apart from the ON-set),
    // or a completely specified one.
    static Cell* random_value(std::mt19937& rng, bool with_dc) {
        Cell* c = cells::cell_new(cells::VT_LOGIC);
        logic::bf_release(c->on);
        logic::bf_release(c->off);
        c->on = random_cover(rng, static_cast<int>(rng() % 5));
        if (with_dc) {
            BF* drawn = random_cover(rng, 1 + static_cast<int>(rng() % 4));
            c->off = logic::bf_and_not(drawn, c->on);
            logic::bf_release(drawn);
        } else {
            cells::logic_off_from_on(c);
            c->vflags = 0;
        }
        return c;
    }

    // Writes the values in a mode and reads them back.
    Cell* round_trip(const std::vector<Cell*>& values, int mode, std::string* text) {
        cells::ListNode* list = nullptr;
        cells::ListNode* last = nullptr;
        for (Cell* v : values) {
            last = cells::node_append(last);
            if (!list) list = last;
            last->cell = v;
        }
        FILE* f = std::tmpfile();
        EXPECT_NE(f, nullptr);
        const int no = static_cast<int>(values.size());
        if (mode == builtins::PLA_TERMS_FD || mode == builtins::PLA_TERMS_FR)
            std::fprintf(f, ".i %d\n.o %d\n.type %s\n", VARS, no, mode == builtins::PLA_TERMS_FD ? "fd" : "fr");
        builtins::pla_write(-1, f, inputs_, list, no, mode);
        if (mode == builtins::PLA_TERMS_FD || mode == builtins::PLA_TERMS_FR) std::fputs(".e\n", f);
        cells::nodes_free(list);
        std::rewind(f);
        text->clear();
        for (int ch; (ch = std::getc(f)) != EOF;) *text += static_cast<char>(ch);
        std::rewind(f);
        int ni = -1;
        Cell* read = builtins::pla_read(-1, f, "t.pla", inputs_, &ni);
        std::fclose(f);
        EXPECT_EQ(ni, VARS);
        return read;
    }

    // The literal of input variable k.
    BF* literal_of(int k) const { return cells::group_element(inputs_, k)->on; }

    Cell* inputs_ = nullptr;
};

// ON and OFF of a value at a point; a completely specified value is OFF
// wherever it is not ON.
bool on_at(Cell* c, unsigned p) { return holds(c->on, p); }
bool off_at(Cell* c, unsigned p) {
    if (!(c->vflags & cells::VF_DC)) return !holds(c->on, p);
    return holds(c->off, p);
}

TEST_F(PlaTest, EveryModeReadsBackTheSameFunctions) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 60; ++round) {
        const int no = 1 + static_cast<int>(rng() % 4);
        std::vector<Cell*> values;
        for (int k = 0; k < no; ++k) values.push_back(random_value(rng, round % 3 != 0 && rng() % 2));
        for (int mode = builtins::PLA_HEADER; mode <= builtins::PLA_TERMS_FR; ++mode) {
            std::string text;
            Cell* read = round_trip(values, mode, &text);
            ASSERT_EQ(read->count, no) << text;
            for (int k = 0; k < no; ++k) {
                Cell* r = cells::group_element(read, k);
                Cell* v = values[static_cast<std::size_t>(k)];
                cells::logic_need_off(r);
                for (unsigned p = 0; p < POINTS; ++p) {
                    ASSERT_EQ(on_at(r, p), on_at(v, p)) << "round " << round << " mode " << mode << " output " << k
                                                        << " point " << p << "\n" << text;
                    ASSERT_EQ(off_at(r, p), off_at(v, p)) << "round " << round << " mode " << mode << " output "
                                                          << k << " point " << p << "\n" << text;
                }
            }
            cells::cell_free(read);
        }
        for (Cell* v : values) cells::cell_free(v);
    }
}

// Each distinct product term is one line, with the marks of every output
// that holds it; the constants 1 and 0 come back as such.
TEST_F(PlaTest, SharedTermsAndConstants) {
    std::vector<Cell*> values;
    for (int k = 0; k < 3; ++k) values.push_back(cells::cell_new(cells::VT_LOGIC));
    auto set = [&](int k, BF* on) {
        Cell* c = values[static_cast<std::size_t>(k)];
        logic::bf_release(c->on);
        logic::bf_release(c->off);
        c->on = on;
        cells::logic_off_from_on(c);
        c->vflags = 0;
    };
    BF* x0x1 = logic::bf_and(literal_of(0), literal_of(1));
    set(0, logic::bf_or(x0x1, literal_of(2)));
    set(1, logic::bf_addref(x0x1));
    set(2, logic::bf_addref(logic::bf_one));
    logic::bf_release(x0x1);
    std::string text;
    Cell* read = round_trip(values, builtins::PLA_HEADER, &text);
    EXPECT_EQ(text, ".i 5\n.o 3\n.type f\n--1-- ~~1\n---11 ~11\n----- 1~~\n.e\n");
    EXPECT_EQ(cells::group_element(read, 2)->on, logic::bf_one);
    cells::cell_free(read);
    for (Cell* v : values) cells::cell_free(v);
}

}  // namespace
