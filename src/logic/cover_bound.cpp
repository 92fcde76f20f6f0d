/*
 * Computes a lower bound on the cost of a set cover by moving non-negative row weights uphill. The
 * bound routine first settles matrices with an empty row or no rows, then builds a column-to-row
 * index and picks starting weights. Each round prices the columns against the weights, keeps the
 * best value seen with its weights, and shifts the weights towards rows left uncovered. Rounding
 * to an integer also serves as the early-stop test.
 */
#include "logic/cover_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace logic {

namespace {

// The rows of each column.
struct Columns {
    std::vector<int> start;
    std::vector<int> rows;
};

// Counting sort: column sizes become prefix sums, then a cursor per column places the rows, which
// so come out ascending.
Columns transpose(const CoverMatrix& m) {
    Columns t;
    const int nc = m.columns();
    t.start.assign(static_cast<std::size_t>(nc) + 1, 0);
    // Counts go one place up so that the prefix sum leaves each column's first index in its own
    // slot: sizes 2, 0, 1 give 0, 2, 2, 3.
    for (int c : m.cols) ++t.start[static_cast<std::size_t>(c) + 1];
    for (int c = 0; c < nc; ++c) t.start[c + 1] += t.start[c];
    t.rows.resize(m.cols.size());
    std::vector<int> at(t.start.begin(), t.start.end() - 1);
    for (int r = 0; r < m.rows(); ++r)
        for (int k = m.start[r]; k < m.start[r + 1]; ++k) t.rows[at[m.cols[k]]++] = r;
    return t;
}

// Rows with fewest columns first, each as heavy as its columns still allow.
std::vector<double> dual_feasible(const CoverMatrix& m) {
    const int nr = m.rows();
    std::vector<int> order(nr);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return m.start[a + 1] - m.start[a] < m.start[b + 1] - m.start[b];
    });
    std::vector<double> slack = m.cost;
    std::vector<double> u(nr, 0.0);
    for (int r : order) {
        // Stays infinite for a row without columns, so the caller must rule those out first.
        double w = std::numeric_limits<double>::infinity();
        for (int k = m.start[r]; k < m.start[r + 1]; ++k) w = std::min(w, slack[m.cols[k]]);
        w = std::max(w, 0.0);
        u[r] = w;
        // Taking the smallest slack keeps the others from going negative and uses up at least one
        // column.
        for (int k = m.start[r]; k < m.start[r + 1]; ++k) slack[m.cols[k]] -= w;
    }
    return u;
}

}  // namespace

CoverBound lagrangian_bound(const CoverMatrix& m, int rounds, double upper, double enough,
                            const std::vector<double>* start_weights) {
    CoverBound best;
    const int nr = m.rows();
    const int nc = m.columns();
    for (int r = 0; r < nr; ++r)
        if (m.start[r] == m.start[r + 1]) {
            best.value = std::numeric_limits<double>::infinity();
            return best;
        }
    if (nr == 0) return best;
    const Columns t = transpose(m);
    std::vector<double> u = start_weights && start_weights->size() == static_cast<std::size_t>(nr)
                                ? *start_weights
                                : dual_feasible(m);
    std::vector<double> reduced(nc);
    std::vector<int> g(nr);
    double lambda = 2.0;
    int since_gain = 0;
    // Lets the first round record its weights even if its value is negative.
    best.value = -std::numeric_limits<double>::infinity();
    for (int round = 0;; ++round) {
        // The value at u, and which columns pay off.
        double value = 0;
        for (int r = 0; r < nr; ++r) value += u[r];
        for (int c = 0; c < nc; ++c) {
            double rc = m.cost[c];
            for (int k = t.start[c]; k < t.start[c + 1]; ++k) rc -= u[t.rows[k]];
            reduced[c] = rc;
            if (rc < 0) value += rc;
        }
        // A step can lower the value, so the best is kept apart from the current one.
        if (value > best.value) {
            best.value = value;
            best.weights = u;
            since_gain = 0;
        } else if (++since_gain >= 10) {
            lambda /= 2;
            since_gain = 0;
        }
        if ((enough > 0 && integer_bound(best.value) >= enough) || round >= rounds || lambda < 1e-4) break;
        // Subgradient: one less the number of paying columns over each row.
        long norm = 0;
        for (int r = 0; r < nr; ++r) {
            // Positive for an uncovered row, whose weight then rises; negative when several paying
            // columns cover it.
            int n = 1;
            for (int k = m.start[r]; k < m.start[r + 1]; ++k)
                if (reduced[m.cols[k]] < 0) --n;
            g[r] = n;
            norm += static_cast<long>(n) * n;
        }
        if (norm == 0) break;  // the paying columns cover every row once: optimal
        // Without a usable upper cost, aims a little above the best: 10 gives 11.5.
        const double target = upper > best.value ? upper : best.value * 1.05 + 1;
        const double step = lambda * (target - value) / static_cast<double>(norm);
        // Clipping at zero keeps the bound valid.
        for (int r = 0; r < nr; ++r) u[r] = std::max(0.0, u[r] + step * g[r]);
    }
    return best;
}

long integer_bound(double value) {
    if (!(value > 0)) return 0;
    if (std::isinf(value)) return std::numeric_limits<long>::max();
    // The tolerance keeps 3.0000001 at 3, while 2.5 still becomes 3.
    return static_cast<long>(std::ceil(value - 1e-6 * std::max(1.0, value)));
}

}  // namespace logic
