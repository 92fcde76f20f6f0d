// Node order, loop finding and evaluation at a point.
#include "netlist/logic.h"

namespace netlist {

using design::Design;
using design::Kind;

bool function_value(const design::Function& f, const std::vector<std::uint32_t>& point) {
    const bool in_cover = design::cover_contains(f.cover, point);
    return f.negative ? !in_cover : in_cover;
}

bool node_order(const Design& d, std::vector<int>& order, std::vector<std::string>& loop) {
    order.clear();
    loop.clear();
    // 0 not visited, 1 on the path being walked, 2 done.
    std::vector<int> state(d.variables.size(), 0);
    std::vector<int> path;
    // Depth first, children before parents; a node met again while it is
    // on the path closes a loop.
    auto visit = [&](auto&& self, int i) -> bool {
        state[static_cast<std::size_t>(i)] = 1;
        path.push_back(i);
        for (int k : d.variables[static_cast<std::size_t>(i)].function.support) {
            int j = d.by_number[static_cast<std::size_t>(k)];
            if (j < 0 || d.variables[static_cast<std::size_t>(j)].kind != Kind::Node) continue;
            if (state[static_cast<std::size_t>(j)] == 1) {
                std::size_t at = path.size();
                while (at > 0 && path[at - 1] != j) --at;
                // path[at-1] is j; each node on the path reads the next, and
                // i, the last, reads j.
                for (std::size_t p = at - 1; p < path.size(); ++p)
                    loop.push_back(d.variables[static_cast<std::size_t>(path[p])].name);
                return false;
            }
            if (state[static_cast<std::size_t>(j)] == 0 && !self(self, j)) return false;
        }
        path.pop_back();
        state[static_cast<std::size_t>(i)] = 2;
        order.push_back(i);
        return true;
    };
    for (std::size_t i = 0; i < d.variables.size(); ++i)
        if (d.variables[i].kind == Kind::Node && state[i] == 0 && !visit(visit, static_cast<int>(i)))
            return false;
    return true;
}

std::vector<std::uint32_t> start_point(const Design& d, const std::vector<int>& order) {
    std::vector<std::uint32_t> point(static_cast<std::size_t>(d.words), 0);
    for (int i : order) {
        const design::Variable& v = d.variables[static_cast<std::size_t>(i)];
        if (function_value(v.function, point)) point[static_cast<std::size_t>(v.number / 32)] |= 1u << (v.number % 32);
    }
    return point;
}

}  // namespace netlist
