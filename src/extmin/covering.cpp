// Unate covering by reductions and branch and bound.
#include "extmin/covering.h"
#include <algorithm>
#include <ctime>

namespace extmin {

void cover_add_row(CoverProblem& p, const Vec<int>& cols) {
    if (p.row_start.empty()) p.row_start.push_back(0);
    Vec<int> r = cols;
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    for (int c : r) p.cells.push_back(c);
    p.row_start.push_back(static_cast<int>(p.cells.size()));
}

namespace {

using Row = Vec<int>;
using Rows = Vec<Row>;

bool subset(const Row& a, const Row& b) {  // a within b, both sorted
    std::size_t j = 0;
    for (int x : a) {
        while (j < b.size() && b[j] < x) ++j;
        if (j == b.size() || b[j] != x) return false;
        ++j;
    }
    return true;
}

struct Search {
    int ncols;
    long limit;
    std::clock_t deadline = 0;  // 0: none
    long nodes = 0;
    bool aborted = false;
    Vec<int> best;
    bool have_best = false;
    Vec<int> mark;  // scratch, per column

    // Greedy completion: the column in most rows, until every row is met;
    // then chosen columns that became unnecessary are dropped.
    Vec<int> greedy(const Rows& rows) {
        Vec<int> chosen;
        Vec<char> done(rows.size(), 0);
        std::size_t left = rows.size();
        Vec<int> cnt(static_cast<std::size_t>(ncols), 0);
        while (left > 0) {
            std::fill(cnt.begin(), cnt.end(), 0);
            for (std::size_t r = 0; r < rows.size(); ++r)
                if (!done[r])
                    for (int c : rows[r]) cnt[static_cast<std::size_t>(c)] += 1;
            int bc = -1;
            for (int c = 0; c < ncols; ++c)
                if (cnt[static_cast<std::size_t>(c)] > 0 &&
                    (bc < 0 || cnt[static_cast<std::size_t>(c)] > cnt[static_cast<std::size_t>(bc)]))
                    bc = c;
            chosen.push_back(bc);
            for (std::size_t r = 0; r < rows.size(); ++r)
                if (!done[r] && std::binary_search(rows[r].begin(), rows[r].end(), bc)) {
                    done[r] = 1;
                    --left;
                }
        }
        // Drop columns whose rows all hold another chosen column (latest first).
        for (std::size_t k = chosen.size(); k-- > 0;) {
            const int c = chosen[k];
            bool needed = false;
            for (const Row& r : rows) {
                if (!std::binary_search(r.begin(), r.end(), c)) continue;
                bool other = false;
                for (int d : chosen)
                    if (d != c && std::binary_search(r.begin(), r.end(), d)) {
                        other = true;
                        break;
                    }
                if (!other) {
                    needed = true;
                    break;
                }
            }
            if (!needed) chosen.erase(chosen.begin() + static_cast<long>(k));
        }
        return chosen;
    }

    // Rows pairwise without a common column: a lower bound of what is left.
    int independent_rows(const Rows& rows) {
        Vec<std::size_t> order(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return rows[a].size() < rows[b].size(); });
        std::fill(mark.begin(), mark.end(), 0);
        int n = 0;
        for (std::size_t i : order) {
            bool free = true;
            for (int c : rows[i])
                if (mark[static_cast<std::size_t>(c)]) {
                    free = false;
                    break;
                }
            if (!free) continue;
            ++n;
            for (int c : rows[i]) mark[static_cast<std::size_t>(c)] = 1;
        }
        return n;
    }

    // Essential columns and dominated rows and columns, until none is left.
    // False when a row lost every column.
    bool reduce(Rows& rows, Vec<int>& chosen) {
        for (bool changed = true; changed;) {
            changed = false;
            // Essential columns.
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (rows[r].empty()) return false;
                if (rows[r].size() != 1) continue;
                const int c = rows[r][0];
                chosen.push_back(c);
                Rows keep;
                for (Row& x : rows)
                    if (!std::binary_search(x.begin(), x.end(), c)) keep.push_back(std::move(x));
                rows.swap(keep);
                changed = true;
                r = static_cast<std::size_t>(-1);
            }
            if (rows.empty()) return true;
            // Dominated rows: a row that holds another row is met with it.
            std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
                return a.size() != b.size() ? a.size() < b.size() : a < b;
            });
            if (rows.size() <= 1500) {
                Vec<char> gone(rows.size(), 0);
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    if (gone[i]) continue;
                    for (std::size_t j = i + 1; j < rows.size(); ++j)
                        if (!gone[j] && subset(rows[i], rows[j])) gone[j] = 1;
                }
                Rows keep;
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (!gone[i]) keep.push_back(std::move(rows[i]));
                if (keep.size() != rows.size()) changed = true;
                rows.swap(keep);
            }
            // Dominated columns: a column whose rows all hold another column.
            Vec<int> cols;
            for (const Row& r : rows)
                for (int c : r) cols.push_back(c);
            std::sort(cols.begin(), cols.end());
            cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
            if (cols.size() > 300) continue;
            Rows in(cols.size());  // rows of each column
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (int c : rows[r])
                    in[static_cast<std::size_t>(std::lower_bound(cols.begin(), cols.end(), c) - cols.begin())]
                        .push_back(static_cast<int>(r));
            Vec<char> dead(cols.size(), 0);
            for (std::size_t i = 0; i < cols.size(); ++i)
                for (std::size_t j = 0; j < cols.size() && !dead[i]; ++j) {
                    if (i == j || dead[j]) continue;
                    if (in[i].size() > in[j].size()) continue;
                    if (in[i].size() == in[j].size() && j > i) continue;  // equal: keep the lower
                    if (subset(in[i], in[j])) dead[i] = 1;
                }
            bool any = false;
            for (std::size_t i = 0; i < cols.size(); ++i)
                if (dead[i]) any = true;
            if (!any) continue;
            for (Row& r : rows) {
                Row nr;
                for (int c : r)
                    if (!dead[static_cast<std::size_t>(std::lower_bound(cols.begin(), cols.end(), c) - cols.begin())])
                        nr.push_back(c);
                r.swap(nr);
            }
            changed = true;
        }
        return true;
    }

    void run(Rows rows, Vec<int> chosen) {
        if (aborted) return;
        if (++nodes > limit || (deadline && (nodes & 15) == 0 && std::clock() > deadline)) {
            aborted = true;
            return;
        }
        if (!reduce(rows, chosen)) return;
        if (have_best && chosen.size() >= best.size()) return;
        if (rows.empty()) {
            best = chosen;
            have_best = true;
            return;
        }
        const int lb = static_cast<int>(chosen.size()) + independent_rows(rows);
        if (have_best && lb >= static_cast<int>(best.size())) return;
        // Branch on the column of the shortest row that is in most rows.
        std::size_t sr = 0;
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r].size() < rows[sr].size()) sr = r;
        Vec<int> cnt(static_cast<std::size_t>(ncols), 0);
        for (const Row& r : rows)
            for (int c : r) ++cnt[static_cast<std::size_t>(c)];
        int bc = rows[sr][0];
        for (int c : rows[sr])
            if (cnt[static_cast<std::size_t>(c)] > cnt[static_cast<std::size_t>(bc)]) bc = c;
        {
            Rows with;
            for (const Row& r : rows)
                if (!std::binary_search(r.begin(), r.end(), bc)) with.push_back(r);
            Vec<int> ch = chosen;
            ch.push_back(bc);
            run(std::move(with), std::move(ch));
        }
        {
            Rows without = rows;
            for (Row& r : without) r.erase(std::remove(r.begin(), r.end(), bc), r.end());
            run(std::move(without), chosen);
        }
    }
};

}  // namespace

CoverResult cover_solve(const CoverProblem& p, long node_limit, double seconds) {
    Search s;
    s.ncols = p.ncols;
    s.limit = node_limit;
    if (seconds > 0) s.deadline = std::clock() + static_cast<std::clock_t>(seconds * CLOCKS_PER_SEC);
    s.mark.assign(static_cast<std::size_t>(p.ncols), 0);
    Rows rows;
    const std::size_t nrows = p.row_start.empty() ? 0 : p.row_start.size() - 1;
    for (std::size_t r = 0; r < nrows; ++r)
        rows.push_back(Row(p.cells.begin() + p.row_start[r], p.cells.begin() + p.row_start[r + 1]));
    CoverResult res;
    // A first solution from the reductions and the greedy rule.
    Vec<int> chosen;
    Rows red = rows;
    if (!s.reduce(red, chosen)) {
        res.proven = false;
        return res;  // a row without columns: no cover exists
    }
    Vec<int> g = s.greedy(red);
    s.best = chosen;
    s.best.insert(s.best.end(), g.begin(), g.end());
    s.have_best = true;
    const bool trivial = red.empty();
    if (node_limit > 0 && !trivial) s.run(std::move(red), chosen);
    res.cols = s.best;
    std::sort(res.cols.begin(), res.cols.end());
    res.proven = trivial || (node_limit > 0 && !s.aborted);
    return res;
}

}  // namespace extmin
