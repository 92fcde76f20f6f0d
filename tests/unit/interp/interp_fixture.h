// A started Boolean engine and interpreter over a source store, with
// helpers that build literal functions and signal cells of variables 0..2.
#pragma once
#include <gtest/gtest.h>

#include "base/run.h"
#include "cells/cell.h"
#include "interp/cond.h"
#include "interp/stmt.h"
#include "logic/bf.h"
#include "source/store_fixture.h"

namespace interp_test {

using cells::Cell;
using logic::BF;

// A one-cube function: variable k positive or negated.
inline BF* literal(int k, bool positive) {
    BF* h = logic::bf_new();
    h->list = logic::block_new();
    logic::Word value[1] = {positive ? (1u << k) : 0u};
    logic::Word care[1] = {1u << k};
    logic::list_add_cube(h->list, value, care);
    h->flags = logic::BF_MINIMAL;
    return h;
}

// The value of a function at a point (bit k of `point` is variable k).
inline bool holds(const BF* h, unsigned point) {
    for (const logic::Block* b = h->list; b; b = b->next)
        for (unsigned i = 0; i < b->count; ++i) {
            logic::Word care = b->care[i], value = b->value[i];
            if ((point & care) == value) return true;
        }
    return false;
}

class InterpTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The engine and the interpreter start once per program, as in a run.
        static bool started = false;
        if (!started) {
            logic::nwords = logic::MAX_NWORDS;
            logic::bf_init();
            interp::interp_init();
            started = true;
        }
        logic::nwords = 1;
        logic::cubes_per_block = logic::MAX_NWORDS;
        base::pass_no = 2;
        cells_ = cells::live_cells;
        nodes_ = cells::live_nodes;
    }
    void TearDown() override {
        base::pass_no = 1;
        StoreTest::TearDown();
    }
    // Variable k as a signal cell, the way the declarations build it.
    static Cell* signal(int k) {
        Cell* s = cells::cell_new(cells::VT_SIGNAL);
        s->on = literal(k, true);
        s->off = literal(k, false);
        s->on->complement = s->off;
        s->off->complement = s->on;
        s->count = k;
        s->dflags = cells::DF_NAMED;
        return s;
    }
    static void free_signal(Cell* s) {
        logic::bf_release(s->on);
        logic::bf_release(s->off);
        s->type = cells::VT_BLANK;
        cells::cell_free(s);
    }
    long cells_ = 0;
    long nodes_ = 0;
};

}  // namespace interp_test
