// What the minimization benchmarks share: processor time, the engine
// started as a run starts it, the check of a cover against its ON-set and
// OFF-set, the PLA files of the folder and the reference table of its
// README.
#pragma once
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/run.h"
#include "base/settings.h"
#include "interp/stmt.h"
#include "logic/bf.h"
#include "logic/sharp.h"
#include "minimize/minimize.h"

#ifndef ZARB_PLA_DIR
#define ZARB_PLA_DIR "tests/data/pla"
#endif

namespace bench {

// Processor time of this process: the machine may be shared, and wall time
// would count the other processes too.
inline double cpu_now() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The whole engine, started as the driver starts it, in pass 2.
inline void engine_start() {
    settings::init_settings();
    base::pass_no = 1;
    logic::nwords = logic::MAX_NWORDS;
    logic::bf_init();
    minimize::minimize_init();
    interp::interp_init();
    base::pass_no = 2;
}

// Does the cover hold the whole ON-set and no point of the OFF-set?
inline bool cover_ok(logic::BF* cover, logic::BF* on, logic::BF* off) {
    logic::Block* left = logic::list_sharp(on->list, cover->list);
    bool ok = left->count == 0 && left != on->list;
    if (on->list->count == 0) ok = true;
    if (left != on->list) logic::list_free(left);
    return ok && logic::lists_disjoint(cover->list, off->list);
}

// Column `col` (1 = file name) of the README's reference table, by file.
inline std::map<std::string, std::string> reference_column(int col) {
    std::map<std::string, std::string> ref;
    std::ifstream in(std::string(ZARB_PLA_DIR) + "/README.md");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '|')) {
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cols.push_back(cell);
        }
        if (static_cast<int>(cols.size()) > col && cols[1] != "file" && cols[1].find("---") == std::string::npos)
            ref[cols[1]] = cols[static_cast<std::size_t>(col)];
    }
    return ref;
}

// Every .pla of the folder, by name.
inline std::vector<std::string> default_files() {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(ZARB_PLA_DIR))
        if (e.path().extension() == ".pla") v.push_back(e.path().string());
    std::sort(v.begin(), v.end());
    return v;
}

// A file name as given, or the folder's file of that name.
inline std::string resolve(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find(".pla") != std::string::npos) return name;
    return std::string(ZARB_PLA_DIR) + "/" + name + ".pla";
}

}  // namespace bench
