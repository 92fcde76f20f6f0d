// A lower bound on the least cost of a set cover, for any covering search
// that must know how far a partial solution still is from the best cover.
#pragma once
#include <vector>

namespace logic {

// Rows to cover and columns with a cost each; row r is covered by the
// columns cols[start[r]] .. cols[start[r + 1] - 1].
struct CoverMatrix {
    std::vector<int> start{0};
    std::vector<int> cols;
    std::vector<double> cost;  // one per column, each > 0

    int rows() const { return static_cast<int>(start.size()) - 1; }
    int columns() const { return static_cast<int>(cost.size()); }
    // Appends a row covered by the columns [first, last).
    template <class It>
    void add_row(It first, It last) {
        cols.insert(cols.end(), first, last);
        start.push_back(static_cast<int>(cols.size()));
    }
};

struct CoverBound {
    // No cover costs less. Infinite when a row has no column.
    double value = 0;
    // Row weights that gave the value; a later call may start from them.
    std::vector<double> weights;
};

// Weak duality of the linear relaxation: for any weights u >= 0 on the rows,
// sum(u) + sum over columns of min(0, cost - weight of its rows) is at most
// the cost of every cover. The weights start from a maximal dual-feasible
// choice (rows with fewest columns first, which alone gives at least the
// bound of an independent set of rows) or from `start_weights`, and then
// climb by subgradient steps for at most `rounds` rounds. `upper` is the
// cost of a known cover (0 when none) and steers the step; the climb stops
// as soon as the bound reaches `enough` (0: never).
CoverBound lagrangian_bound(const CoverMatrix& m, int rounds, double upper = 0, double enough = 0,
                            const std::vector<double>* start_weights = nullptr);

// The least integer not below a bound computed with integer costs, safe
// against the rounding of the sums.
long integer_bound(double value);

}  // namespace logic
