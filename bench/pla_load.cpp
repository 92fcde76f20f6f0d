// A small PLA loader for the benchmarks (see pla_load.h).
#include "pla_load.h"

#include <string_view>

#include "extmin/pla_text.h"
#include "logic/bf.h"

namespace bench {

namespace {

// Turns the term lines of a PLA into one logic cell per output. load_pla collects the lines, sets
// the engine's global cube width, and sorts each term as a cube into ON, OFF or don't-care lists
// per output. The PLA type then decides how those lists become the ON and OFF functions of a cell.
// free_pla gives the cells back.
constexpr int F = extmin::TYPE_F, FD = extmin::TYPE_FD, FR = extmin::TYPE_FR, FDR = extmin::TYPE_FDR;

struct Column {
    logic::Block* head;
    logic::Block* tail;
};

// Head and tail start as the same block; appending moves only the tail, so the head still reaches
// the whole list.
Column new_column() {
    logic::Block* b = logic::block_new();
    return {b, b};
}

// A list of at most one cube has nothing to merge or drop, so it is flagged minimal at once.
logic::BF* function_of(logic::Block* list) {
    logic::BF* h = logic::bf_new();
    h->list = list;
    if (logic::list_at_most_one(list)) h->flags = logic::BF_MINIMAL;
    return h;
}

}  // namespace

bool load_pla(const std::string& path, Pla& pla, std::string& error) {
    // The text is read by extmin's reader, with the field's conventions.
    extmin::PlaText text;
    std::vector<std::string> terms;
    auto keep = [&](std::string_view chars, long) {
        terms.emplace_back(chars);
        return true;
    };
    if (!extmin::pla_scan_file(path.c_str(), text, keep, error)) return false;
    pla.inputs = text.ni;
    pla.outputs = text.no;
    const int type = text.type;
    // Rejected before the engine's globals change, so a failed load leaves the cube width as it
    // was.
    if (pla.inputs <= 0 || pla.inputs >= 4095) {
        error = path + ": the benchmarks take 1 to 4094 inputs";
        return false;
    }
    pla.term_lines = static_cast<long>(terms.size());

    // Rounds up to whole 32-bit words: 33 inputs take 2. Must precede the first new_column, since
    // the blocks are filled with cubes of this width.
    logic::nwords = (pla.inputs + 31) / 32;
    logic::cubes_per_block = logic::MAX_NWORDS / logic::nwords;
    logic::active_vars = pla.inputs;
    const int W = logic::nwords;

    std::vector<Column> on(pla.outputs), off(pla.outputs), dc(pla.outputs);
    for (int o = 0; o < pla.outputs; ++o) {
        on[o] = new_column();
        off[o] = new_column();
        dc[o] = new_column();
    }
    std::vector<logic::Word> value(W), care(W);
    for (const std::string& t : terms) {
        std::fill(value.begin(), value.end(), 0);
        std::fill(care.begin(), care.end(), 0);
        for (int p = 0; p < pla.inputs; ++p) {
            // The leftmost column is the highest variable: with 40 inputs, column 0 is variable
            // 39, bit 7 of word 1.
            const int k = pla.inputs - 1 - p;
            const logic::Word bit = logic::Word{1} << (k % 32);
            if (t[p] == '1') {
                care[k / 32] |= bit;
                value[k / 32] |= bit;
            } else if (t[p] == '0') {
                // A 0 sets care alone; any character other than 0 or 1 leaves both bits clear, so
                // the variable does not restrict the cube.
                care[k / 32] |= bit;
            }
        }
        for (int p = 0; p < pla.outputs; ++p) {
            // Outputs are reversed too, so values[0] holds the last output column.
            const int o = pla.outputs - 1 - p;
            const char c = t[pla.inputs + p];
            // Stays null when the character says nothing for this type, such as 0 in type fd; the
            // term then skips this output.
            Column* col = nullptr;
            if (c == '1' || c == '4')
                col = &on[o];
            else if (c == '0' && (type == FR || type == FDR))
                col = &off[o];
            else if ((c == '-' || c == '2') && (type == FD || type == FDR))
                col = &dc[o];
            if (col) col->tail = logic::list_add_cube(col->tail, value.data(), care.data());
        }
    }

    for (int o = 0; o < pla.outputs; ++o) {
        logic::BF* f = function_of(on[o].head);
        logic::BF* r = function_of(off[o].head);
        logic::BF* d = function_of(dc[o].head);
        cells::Cell* cell;
        // Wider than the exact minimizer, without don't-cares: the OFF-set
        // is the complement, built only when it is needed (o64's would not
        // fit in memory).
        const bool wide_without_dc = type == FD && pla.inputs > 128 && logic::list_count(d->list) == 0;
        if (type == F || wide_without_dc) {
            cell = cells::logic_new(f, nullptr, 0);
            cells::logic_off_from_on(cell);
            logic::bf_release(r);
        } else if (type == FD) {
            // ON := ON AND NOT D; OFF := NOT D AND NOT ON.
            logic::BF* f2 = logic::bf_and_not(f, d);
            logic::BF* nd = logic::bf_not(d);
            logic::BF* r2 = logic::bf_and_not(nd, f);
            logic::bf_release(nd);
            logic::bf_release(f);
            logic::bf_release(r);
            cell = cells::logic_new(f2, r2, cells::VF_DC);
        } else if (type == FDR) {
            logic::BF* f2 = logic::bf_and_not(f, d);
            logic::BF* r2 = logic::bf_and_not(r, d);
            logic::bf_release(f);
            logic::bf_release(r);
            cell = cells::logic_new(f2, r2, cells::VF_DC);
        } else {
            // Type fr passes both lists on as read, and the cell takes f and r, so only d is
            // released below.
            cell = cells::logic_new(f, r, cells::VF_DC);
        }
        logic::bf_release(d);
        pla.values.push_back(cell);
    }
    return true;
}

void free_pla(Pla& pla) {
    for (cells::Cell* c : pla.values) cells::cell_free(c);
    // Emptied so that a second call frees nothing twice and a new load, which appends, starts from
    // no cells.
    pla.values.clear();
}

}  // namespace bench
