// Declarations parsed as the first pass parses them, and their variables
// found by name.
#pragma once
#include <gtest/gtest.h>

#include "cells/cell.h"
#include "interp/decl.h"
#include "interp/stmt.h"
#include "logic/bf.h"
#include "source/store_fixture.h"
#include "symbols/symtab.h"

// Parses the declarations of the loaded source as the first pass does.
inline void parse_declarations() {
    logic::nwords = logic::MAX_NWORDS;
    logic::bf_init();
    interp::interp_init();
    symbols::init_numbering();
    symbols::init_symbols();
    do {
        while (interp::declaration_statement() == 0) {
        }
    } while (interp::attribute_statement() == 0);
}

inline cells::Cell* var(const char* name) {
    cells::Cell* c = symbols::lookup_symbol(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}
