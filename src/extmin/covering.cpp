// Unate covering: reductions, greedy covers improved by local search, and a
// bounded branch and bound.
#include "extmin/covering.h"
#include <algorithm>
#include <cstdint>
#include <ctime>
#include "logic/cover_bound.h"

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

std::size_t at(int i) { return static_cast<std::size_t>(i); }

bool contains_sorted(const Row& r, int x) { return std::binary_search(r.begin(), r.end(), x); }

// a within b, both sorted.
template <class A, class B>
bool subset(const A& a, const B& b) {
    if (a.size() > b.size()) return false;
    std::size_t j = 0;
    const std::size_t nb = b.size();
    for (int x : a) {
        while (j < nb && b[j] < x) ++j;
        if (j == nb || b[j] != x) return false;
        ++j;
    }
    return true;
}

// One bit for each residue mod 64 of the items: a within b only when
// signature(a) lies within signature(b).
template <class A>
std::uint64_t signature(const A& a) {
    std::uint64_t s = 0;
    for (int x : a) s |= std::uint64_t{1} << (static_cast<unsigned>(x) % 64);
    return s;
}

// A run of ints inside an index.
struct Span {
    const int* b;
    const int* e;
    const int* begin() const { return b; }
    const int* end() const { return e; }
    std::size_t size() const { return static_cast<std::size_t>(e - b); }
    bool empty() const { return b == e; }
    int operator[](std::size_t i) const { return b[i]; }
};

// For every column, the rows that hold it (increasing), in one array.
struct Index {
    Vec<int> start, items;
    Span operator[](std::size_t c) const { return Span{items.data() + start[c], items.data() + start[c + 1]}; }
};

Index column_index(const Rows& rows, int ncols) {
    Index idx;
    idx.start.assign(at(ncols) + 1, 0);
    for (const Row& r : rows)
        for (int c : r) ++idx.start[at(c) + 1];
    for (std::size_t c = 0; c < at(ncols); ++c) idx.start[c + 1] += idx.start[c];
    idx.items.resize(at(idx.start[at(ncols)]));
    Vec<int> fill(idx.start.begin(), idx.start.end() - 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c : rows[r]) idx.items[at(fill[at(c)]++)] = static_cast<int>(r);
    return idx;
}

// ---- reductions ----

// Weights that go with the rows, one each, kept in step when rows leave
// or move (null: none).
using Weights = Vec<double>*;

// Rows that hold a chosen column leave.
void drop_met_rows(Rows& rows, const Vec<char>& picked, Weights w = nullptr) {
    Rows keep;
    Vec<double> wk;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        bool met = false;
        for (int c : r)
            if (picked[at(c)]) {
                met = true;
                break;
            }
        if (met) continue;
        keep.push_back(std::move(r));
        if (w) wk.push_back((*w)[i]);
    }
    rows.swap(keep);
    if (w) w->swap(wk);
}

// Rows with a single column choose it.  False when a row is empty.
bool take_essentials(Rows& rows, Vec<int>& chosen, Vec<char>& picked, bool& changed, Weights wt = nullptr) {
    bool any = false;
    for (const Row& r : rows) {
        if (r.empty()) return false;
        if (r.size() == 1 && !picked[at(r[0])]) {
            picked[at(r[0])] = 1;
            chosen.push_back(r[0]);
            any = true;
        }
    }
    if (any) {
        drop_met_rows(rows, picked, wt);
        changed = true;
    }
    return true;
}

// Equal rows once, and no row that holds another row (it is met with it).
void drop_dominated_rows(Rows& rows, int ncols, long& work, bool& changed, Weights wt = nullptr) {
    const std::size_t before = rows.size();
    {
        // Shortest first; equal rows once (the order is total, so the
        // result does not depend on how the sort gets there).
        Vec<std::size_t> ord(rows.size());
        for (std::size_t i = 0; i < ord.size(); ++i) ord[i] = i;
        std::sort(ord.begin(), ord.end(), [&](std::size_t a, std::size_t b) {
            const Row& ra = rows[a];
            const Row& rb = rows[b];
            return ra.size() != rb.size() ? ra.size() < rb.size() : ra < rb;
        });
        Rows sorted;
        Vec<double> ws;
        for (std::size_t i : ord) {
            if (!sorted.empty() && sorted.back() == rows[i]) continue;
            sorted.push_back(std::move(rows[i]));
            if (wt) ws.push_back((*wt)[i]);
        }
        rows.swap(sorted);
        if (wt) wt->swap(ws);
    }
    Index idx = column_index(rows, ncols);
    Vec<char> dead(rows.size(), 0);
    Vec<std::uint64_t> sig(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) sig[r] = signature(rows[r]);
    for (std::size_t s = 0; s < rows.size() && work > 0; ++s) {
        if (dead[s]) continue;
        const Row& rs = rows[s];
        int best = rs[0];
        for (int c : rs)
            if (idx[at(c)].size() < idx[at(best)].size()) best = c;
        for (int r : idx[at(best)]) {
            const std::size_t ru = at(r);
            if (ru <= s || dead[ru] || rows[ru].size() == rs.size()) continue;
            work -= static_cast<long>(rs.size());
            if ((sig[s] & ~sig[ru]) == 0 && subset(rs, rows[ru])) dead[ru] = 1;
        }
    }
    Rows keep;
    Vec<double> wk;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!dead[r]) {
            keep.push_back(std::move(rows[r]));
            if (wt) wk.push_back((*wt)[r]);
        }
    if (keep.size() != before) changed = true;
    rows.swap(keep);
    if (wt) wt->swap(wk);
}

// A column whose rows all hold another column can go (the other does at
// least as much); of columns with equal rows the lowest stays.
void drop_dominated_columns(Rows& rows, int ncols, long& work, bool& changed, Vec<int>* dom) {
    Index idx = column_index(rows, ncols);
    Vec<char> dead(at(ncols), 0);
    Vec<int> order;
    Vec<std::uint64_t> sig(at(ncols), 0);
    for (int c = 0; c < ncols; ++c)
        if (!idx[at(c)].empty()) {
            order.push_back(c);
            sig[at(c)] = signature(idx[at(c)]);
        }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return idx[at(a)].size() != idx[at(b)].size() ? idx[at(a)].size() < idx[at(b)].size() : a > b;
    });
    bool any = false;
    for (int a : order) {
        if (work <= 0) break;
        const Span ra = idx[at(a)];
        // The dominating column lies in every row of a: look in the shortest.
        int rs = ra[0];
        for (int r : ra)
            if (rows[at(r)].size() < rows[at(rs)].size()) rs = r;
        for (int b : rows[at(rs)]) {
            if (b == a || dead[at(b)]) continue;
            const Span rb = idx[at(b)];
            if (rb.size() < ra.size() || (rb.size() == ra.size() && b > a)) continue;
            work -= static_cast<long>(ra.size());
            if ((sig[at(a)] & ~sig[at(b)]) == 0 && subset(ra, rb)) {
                dead[at(a)] = 1;
                if (dom) (*dom)[at(a)] = b;
                any = true;
                break;
            }
        }
    }
    if (!any) return;
    changed = true;
    for (Row& r : rows) {
        std::size_t k = 0;
        for (int c : r)
            if (!dead[at(c)]) r[k++] = c;
        r.resize(k);
    }
}

// All three until none applies (or the work runs out).  False when some
// row cannot be met.
// `dom`, when given, receives for each column taken out the column that
// took its place.
// `wt`, when given, holds a weight per row and is kept in step.
bool reduce_all(Rows& rows, int ncols, Vec<int>& chosen, Vec<char>& picked, long& work, Vec<int>* dom = nullptr,
                Weights wt = nullptr) {
    for (bool changed = true; changed && !rows.empty();) {
        changed = false;
        if (!take_essentials(rows, chosen, picked, changed, wt)) return false;
        if (rows.empty() || work <= 0) break;
        drop_dominated_rows(rows, ncols, work, changed, wt);
        if (work <= 0) break;
        drop_dominated_columns(rows, ncols, work, changed, dom);
    }
    for (const Row& r : rows)
        if (r.empty()) return false;
    return true;
}

// ---- greedy covers and local improvement ----

struct Rng {
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    std::uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<std::uint32_t>(s >> 11);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

struct Solver {
    const Rows& rows;
    int ncols;
    Index idx;            // column -> rows
    Vec<int> cov;         // per row: chosen columns that hold it
    Vec<char> in;         // per column: chosen
    Vec<int> sol;         // the chosen columns
    Rng rng;

    Solver(const Rows& r, int n) : rows(r), ncols(n), idx(column_index(r, n)) {}

    void clear() {
        cov.assign(rows.size(), 0);
        in.assign(at(ncols), 0);
        sol.clear();
    }
    void add(int c) {
        in[at(c)] = 1;
        sol.push_back(c);
        for (int r : idx[at(c)]) ++cov[at(r)];
    }
    void remove(int c) {
        in[at(c)] = 0;
        sol.erase(std::find(sol.begin(), sol.end(), c));
        for (int r : idx[at(c)]) --cov[at(r)];
    }

    // Covers the rows not yet met, taking each time the column that meets
    // most of them (ties: the first, or a random one when `shuffle`).  With
    // `scarce`, the column is chosen among those of the row with fewest
    // columns.
    void complete(const Vec<int>& open_rows, bool scarce, bool shuffle) {
        Vec<int> cnt(at(ncols), 0);
        Vec<int> cols;
        for (int r : open_rows)
            for (int c : rows[at(r)]) {
                if (cnt[at(c)] == 0) cols.push_back(c);
                ++cnt[at(c)];
            }
        std::size_t left = 0;
        for (int r : open_rows)
            if (cov[at(r)] == 0) ++left;
        // Rows met meanwhile no longer count.
        for (int r : open_rows)
            if (cov[at(r)] > 0)
                for (int c : rows[at(r)]) --cnt[at(c)];
        while (left > 0) {
            int best = -1, ties = 0;
            auto consider = [&](int c) {
                if (cnt[at(c)] <= 0) return;
                if (best < 0 || cnt[at(c)] > cnt[at(best)]) {
                    best = c;
                    ties = 1;
                } else if (cnt[at(c)] == cnt[at(best)] && shuffle && rng.below(++ties) == 0) {
                    best = c;
                }
            };
            if (scarce) {
                int rr = -1;
                for (int r : open_rows)
                    if (cov[at(r)] == 0 && (rr < 0 || rows[at(r)].size() < rows[at(rr)].size())) rr = r;
                for (int c : rows[at(rr)]) consider(c);
            } else {
                for (int c : cols) consider(c);
            }
            add(best);
            for (int r : idx[at(best)])
                if (cov[at(r)] == 1) {
                    // r was open (when it is one of open_rows): it no longer counts.
                    if (!std::binary_search(open_rows.begin(), open_rows.end(), r)) continue;
                    --left;
                    for (int c : rows[at(r)]) --cnt[at(c)];
                }
        }
    }

    // Chosen columns every row of which another chosen column meets leave
    // (those meeting fewest rows first).
    void drop_redundant(const Vec<int>& which) {
        Vec<int> cs = which;
        std::sort(cs.begin(), cs.end(), [&](int a, int b) {
            return idx[at(a)].size() != idx[at(b)].size() ? idx[at(a)].size() < idx[at(b)].size() : a < b;
        });
        for (int c : cs) {
            if (!in[at(c)]) continue;
            bool needed = false;
            for (int r : idx[at(c)])
                if (cov[at(r)] == 1) {
                    needed = true;
                    break;
                }
            if (!needed) remove(c);
        }
    }

    Vec<int> greedy(bool scarce) {
        clear();
        Vec<int> all(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) all[r] = static_cast<int>(r);
        complete(all, scarce, false);
        drop_redundant(sol);
        return sol;
    }

    // Takes out a chosen column and a few chosen neighbours (columns that
    // meet rows it meets), covers what they left open greedily with random
    // ties, drops what became redundant; keeps the change when the cover
    // did not grow.
    void improve(long steps) {
        Vec<int> open, out_cols, touched;
        for (long s = 0; s < steps && !sol.empty(); ++s) {
            const Vec<int> before = sol;
            const int c1 = sol[at(rng.below(static_cast<int>(sol.size())))];
            out_cols.clear();
            out_cols.push_back(c1);
            // Neighbours: chosen columns meeting a row of c1.
            Vec<int> nb;
            for (int r : idx[at(c1)])
                for (int c : rows[at(r)])
                    if (in[at(c)] && c != c1 && std::find(nb.begin(), nb.end(), c) == nb.end()) nb.push_back(c);
            // Or chosen columns meeting a row that a column of c1's rows meets.
            if (nb.empty()) {
                const Span rr = idx[at(c1)];
                const int r0 = rr[at(rng.below(static_cast<int>(rr.size())))];
                for (int b : rows[at(r0)])
                    for (int r : idx[at(b)])
                        for (int c : rows[at(r)])
                            if (in[at(c)] && c != c1 && std::find(nb.begin(), nb.end(), c) == nb.end()) nb.push_back(c);
            }
            const int extra = 1 + rng.below(3);
            for (int k = 0; k < extra && !nb.empty(); ++k) {
                const int i = rng.below(static_cast<int>(nb.size()));
                out_cols.push_back(nb[at(i)]);
                nb.erase(nb.begin() + i);
            }
            for (int c : out_cols) remove(c);
            open.clear();
            for (int c : out_cols)
                for (int r : idx[at(c)])
                    if (cov[at(r)] == 0) open.push_back(r);
            std::sort(open.begin(), open.end());
            open.erase(std::unique(open.begin(), open.end()), open.end());
            const std::size_t kept = sol.size();
            complete(open, false, true);
            // Columns near the change may have become redundant.
            touched.assign(sol.begin() + static_cast<long>(kept), sol.end());
            for (int r : open)
                for (int c : rows[at(r)])
                    if (in[at(c)]) touched.push_back(c);
            std::sort(touched.begin(), touched.end());
            touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
            drop_redundant(touched);
            if (sol.size() > before.size()) {
                // Back to the cover before the step.
                while (!sol.empty()) remove(sol.back());
                for (int c : before) add(c);
            }
        }
    }
};

// Rows pairwise without a common column: a lower bound.
int independent_rows(const Rows& rows, int ncols) {
    Vec<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rows[a].size() < rows[b].size(); });
    Vec<char> mark(at(ncols), 0);
    int n = 0;
    for (std::size_t i : order) {
        bool free = true;
        for (int c : rows[i])
            if (mark[at(c)]) {
                free = false;
                break;
            }
        if (!free) continue;
        ++n;
        for (int c : rows[i]) mark[at(c)] = 1;
    }
    return n;
}

// ---- branch and bound ----

struct Search {
    int ncols;
    long limit;
    long cells_limit = 0;       // 0: none
    std::clock_t deadline = 0;  // 0: none
    long nodes = 0;
    long cells = 0;             // the cells of the rows of every node and its reductions
    bool aborted = false;
    Vec<int> best;  // a complete choice (reductions included)

    void run(Rows rows, Vec<int> chosen, Vec<char> picked) {
        if (aborted) return;
        for (const Row& r : rows) cells += static_cast<long>(r.size());
        if (++nodes > limit || (cells_limit && cells > cells_limit) ||
            (deadline && (nodes & 15) == 0 && std::clock() > deadline)) {
            aborted = true;
            return;
        }
        long work = 2000000;
        const bool ok = reduce_all(rows, ncols, chosen, picked, work);
        cells += 2000000 - work;
        if (!ok) return;
        if (chosen.size() >= best.size()) return;
        if (rows.empty()) {
            best = chosen;
            return;
        }
        const int lb = static_cast<int>(chosen.size()) + independent_rows(rows, ncols);
        if (lb >= static_cast<int>(best.size())) return;
        // Branch on the column of the shortest row that is in most rows.
        std::size_t sr = 0;
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r].size() < rows[sr].size()) sr = r;
        Vec<int> cnt(at(ncols), 0);
        for (const Row& r : rows)
            for (int c : r) ++cnt[at(c)];
        int bc = rows[sr][0];
        for (int c : rows[sr])
            if (cnt[at(c)] > cnt[at(bc)]) bc = c;
        {
            Rows with;
            for (const Row& r : rows)
                if (!contains_sorted(r, bc)) with.push_back(r);
            Vec<int> ch = chosen;
            ch.push_back(bc);
            Vec<char> pk = picked;
            pk[at(bc)] = 1;
            run(std::move(with), std::move(ch), std::move(pk));
        }
        {
            for (Row& r : rows) r.erase(std::remove(r.begin(), r.end(), bc), r.end());
            run(std::move(rows), std::move(chosen), std::move(picked));
        }
    }
};

// ---- Lagrangian bounds ----

// The climbs of the exact mode's bound at the top of a group, each from
// the best weights of the one before.
constexpr int ROOT_RESTARTS = 30;

// A bound of the least choice meeting the rows, with the row weights that
// gave it and the reduced cost of every column (1 less the weights of its
// rows).
struct Dual {
    long bound = 0;
    double value = 0;
    Vec<double> weights;
};

// `need`: the size of a known choice (the climb stops when the bound
// reaches it); `start`: weights to climb from (null: a fresh start).
Dual lagrangian(const Rows& rows, int ncols, int rounds, long need, const Vec<double>* start, Vec<int>& local) {
    logic::CoverMatrix m;
    Vec<int> used;
    if (local.size() != at(ncols)) local.assign(at(ncols), -1);
    for (const Row& r : rows) {
        for (int c : r) {
            if (local[at(c)] < 0) {
                local[at(c)] = static_cast<int>(used.size());
                used.push_back(c);
            }
            m.cols.push_back(local[at(c)]);
        }
        m.start.push_back(static_cast<int>(m.cols.size()));
    }
    m.cost.assign(used.size(), 1.0);
    for (int c : used) local[at(c)] = -1;
    const double goal = static_cast<double>(need);
    std::vector<double> from;
    if (start) from.assign(start->begin(), start->end());
    logic::CoverBound b = logic::lagrangian_bound(m, rounds, goal, goal, start ? &from : nullptr);
    Dual d;
    d.value = b.value;
    d.bound = logic::integer_bound(b.value);
    d.weights.assign(b.weights.begin(), b.weights.end());
    return d;
}

// The climb again and again from the weights `w` of the rows (with a
// large step each time) while that still gains: the bound of the rows.
long climb_again(const Rows& rows, int ncols, int rounds, long need, const Vec<double>& w) {
    Vec<int> local;
    Dual d = lagrangian(rows, ncols, rounds, need, w.size() == rows.size() ? &w : nullptr, local);
    for (int k = 0; k < ROOT_RESTARTS && d.bound < need; ++k) {
        Dual e = lagrangian(rows, ncols, rounds, need, &d.weights, local);
        const bool gained = e.value > d.value + 0.01;
        if (e.value > d.value) d = std::move(e);
        if (!gained) break;
    }
    return d.bound;
}

// The branch and bound of the exact mode: reductions, a Lagrangian bound
// at every node, and reduced-cost fixing: with weights u of value L, a
// choice holding column c (reduced cost d > 0) has at least L + d
// columns, and one without column c (d < 0) at least L - d; a column that
// cannot be in a choice smaller than the best leaves, one that must be in
// it is taken.
struct LagrangeSearch {
    int ncols;
    long limit;
    std::clock_t deadline = 0;  // 0: none
    int root_rounds = 0;
    int node_rounds = 0;
    long nodes = 0;
    bool aborted = false;
    Vec<int> best;  // a complete choice (reductions included)
    Vec<int> local;
    Vec<double> reduced;
    Vec<char> mark;
    // The rows after the first reductions and the weights of the first
    // bound, for a later climb.
    Rows root_rows;
    Vec<double> root_weights;
    long root_chosen = 0;

    // The reduced cost of every column of the rows under the weights w
    // (entries of other columns are stale); the columns in `cols`.
    void reduce_costs(const Rows& rows, const Vec<double>& w, Vec<int>& cols) {
        if (reduced.size() != at(ncols)) {
            reduced.assign(at(ncols), 0.0);
            mark.assign(at(ncols), 0);
        }
        cols.clear();
        for (const Row& r : rows)
            for (int c : r)
                if (!mark[at(c)]) {
                    mark[at(c)] = 1;
                    reduced[at(c)] = 1.0;
                    cols.push_back(c);
                }
        for (int c : cols) mark[at(c)] = 0;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int c : rows[r]) reduced[at(c)] -= w[r];
    }

    // Fixes columns by the weights wt (of value `value`) for a choice of
    // fewer than `need` columns; true when a column was taken or dropped.
    bool fix(Rows& rows, Vec<double>& wt, double value, long need, Vec<int>& chosen, Vec<char>& picked) {
        Vec<int> cols;
        reduce_costs(rows, wt, cols);
        Vec<int> dropped;
        bool take = false;
        for (int c : cols) {
            const double d = reduced[at(c)];
            if (d > 0 && logic::integer_bound(value + d) >= need) {
                dropped.push_back(c);
            } else if (d < 0 && logic::integer_bound(value - d) >= need) {
                picked[at(c)] = 1;
                chosen.push_back(c);
                take = true;
            }
        }
        if (take) drop_met_rows(rows, picked, &wt);
        if (!dropped.empty()) {
            for (int c : dropped) mark[at(c)] = 1;
            for (Row& r : rows) {
                std::size_t k = 0;
                for (int c : r)
                    if (!mark[at(c)]) r[k++] = c;
                r.resize(k);
            }
            for (int c : dropped) mark[at(c)] = 0;
        }
        return take || !dropped.empty();
    }

    void run(Rows rows, Vec<double> wt, Vec<int> chosen, Vec<char> picked, bool root) {
        if (aborted) return;
        if (++nodes > limit || (deadline && std::clock() > deadline)) {
            aborted = true;
            return;
        }
        for (;;) {
            long work = 2000000;
            if (!reduce_all(rows, ncols, chosen, picked, work, nullptr, &wt)) return;
            if (chosen.size() >= best.size()) return;
            if (rows.empty()) {
                best = chosen;
                return;
            }
            const long need = static_cast<long>(best.size() - chosen.size());
            if (independent_rows(rows, ncols) >= need) return;
            Dual d = lagrangian(rows, ncols, root ? root_rounds : node_rounds, need, &wt, local);
            if (d.bound >= need) return;
            wt = d.weights;
            if (root && root_weights.empty()) {
                root_weights = wt;
                root_rows = rows;
                root_chosen = static_cast<long>(chosen.size());
            }
            if (!fix(rows, wt, d.value, need, chosen, picked)) break;
            for (const Row& r : rows)
                if (r.empty()) return;
            if (chosen.size() >= best.size()) return;
        }
        // Branch on the shortest row, first on its column of least reduced
        // cost (the weights' favourite); the last fix left these costs.
        std::size_t sr = 0;
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r].size() < rows[sr].size() || (rows[r].size() == rows[sr].size() && wt[r] > wt[sr])) sr = r;
        int bc = rows[sr][0];
        for (int c : rows[sr])
            if (reduced[at(c)] < reduced[at(bc)]) bc = c;
        {
            Rows with;
            Vec<double> ww;
            for (std::size_t r = 0; r < rows.size(); ++r)
                if (!contains_sorted(rows[r], bc)) {
                    with.push_back(rows[r]);
                    ww.push_back(wt[r]);
                }
            Vec<int> ch = chosen;
            ch.push_back(bc);
            Vec<char> pk = picked;
            pk[at(bc)] = 1;
            run(std::move(with), std::move(ww), std::move(ch), std::move(pk), false);
        }
        for (Row& r : rows) r.erase(std::remove(r.begin(), r.end(), bc), r.end());
        run(std::move(rows), std::move(wt), std::move(chosen), std::move(picked), false);
    }
};

// The rows in groups that share no column (each solved on its own).
Vec<Rows> components(Rows& rows, int ncols) {
    Vec<int> parent(at(ncols));
    for (int c = 0; c < ncols; ++c) parent[at(c)] = c;
    auto find = [&](int c) {
        while (parent[at(c)] != c) {
            parent[at(c)] = parent[at(parent[at(c)])];
            c = parent[at(c)];
        }
        return c;
    };
    for (const Row& r : rows)
        for (std::size_t k = 1; k < r.size(); ++k) {
            const int a = find(r[0]), b = find(r[k]);
            if (a != b) parent[at(a)] = b;
        }
    Vec<int> group(at(ncols), -1);
    Vec<Rows> out;
    for (Row& r : rows) {
        const int root = find(r[0]);
        if (group[at(root)] < 0) {
            group[at(root)] = static_cast<int>(out.size());
            out.emplace_back();
        }
        out[at(group[at(root)])].push_back(std::move(r));
    }
    rows.clear();
    return out;
}

}  // namespace

void cover_reduce_rows(CoverProblem& p) {
    Rows rows;
    const std::size_t nrows = p.row_start.empty() ? 0 : p.row_start.size() - 1;
    for (std::size_t r = 0; r < nrows; ++r)
        rows.push_back(Row(p.cells.begin() + p.row_start[r], p.cells.begin() + p.row_start[r + 1]));
    long work = 100000000;
    bool changed = false;
    drop_dominated_rows(rows, p.ncols, work, changed);
    if (!changed) return;
    p.cells.clear();
    p.row_start.clear();
    p.row_start.push_back(0);
    for (const Row& r : rows) {
        p.cells.insert(p.cells.end(), r.begin(), r.end());
        p.row_start.push_back(static_cast<int>(p.cells.size()));
    }
}

// A problem's rows and what its reductions made of them.
struct CoverReduction {
    int ncols = 0;
    Vec<int> cells, row_start;
    bool ok = false;
    Rows rows;
    Vec<int> chosen, dom;
};

CoverMemo::CoverMemo() = default;
CoverMemo::~CoverMemo() = default;

namespace {

// The rows of p after reduce_all: ok false when some row cannot be met.
// Kept in (or taken from) `memo` when one is given.
const CoverReduction& reduced(const CoverProblem& p, CoverMemo* memo, CoverReduction& own) {
    if (memo && memo->kept && memo->kept->ncols == p.ncols && memo->kept->row_start == p.row_start &&
        memo->kept->cells == p.cells)
        return *memo->kept;
    CoverReduction& red = memo ? *(memo->kept = std::make_unique<CoverReduction>()) : own;
    red.ncols = p.ncols;
    if (memo) {
        red.cells = p.cells;
        red.row_start = p.row_start;
    }
    const std::size_t nrows = p.row_start.empty() ? 0 : p.row_start.size() - 1;
    for (std::size_t r = 0; r < nrows; ++r)
        red.rows.push_back(Row(p.cells.begin() + p.row_start[r], p.cells.begin() + p.row_start[r + 1]));
    Vec<char> picked(at(p.ncols), 0);
    red.dom.assign(at(p.ncols), -1);
    long work = 50000000;
    red.ok = reduce_all(red.rows, p.ncols, red.chosen, picked, work, &red.dom);
    return red;
}

}  // namespace

CoverResult cover_solve(const CoverProblem& p, const CoverLimits& lim, const Vec<int>* start, CoverMemo* memo) {
    CoverResult res;
    res.proven = false;
    CoverReduction own;
    const CoverReduction& red = reduced(p, memo, own);
    if (!red.ok) return res;
    Rows rows = &red == &own ? std::move(own.rows) : red.rows;
    const Vec<int>& chosen = red.chosen;
    const Vec<int>& dom = red.dom;
    // The given cover in the reduced problem: a column taken out stands for
    // the column that took its place.
    Vec<char> in_start(at(p.ncols), 0);
    if (start)
        for (int c : *start) {
            while (dom[at(c)] >= 0) c = dom[at(c)];
            in_start[at(c)] = 1;
        }
    Vec<int> best = chosen;
    bool proven = true;
    long bound = static_cast<long>(chosen.size());
    long nnz = 0;
    for (const Row& r : rows) nnz += static_cast<long>(r.size());
    Vec<Rows> groups = components(rows, p.ncols);
    std::clock_t deadline = 0;
    if (lim.seconds > 0) deadline = std::clock() + static_cast<std::clock_t>(lim.seconds * CLOCKS_PER_SEC);
    long nodes_left = lim.nodes;
    long cells_left = lim.cells;
    for (Rows& g : groups) {
        long gnnz = 0;
        for (const Row& r : g) gnnz += static_cast<long>(r.size());
        Solver s(g, p.ncols);
        s.rng.s ^= static_cast<std::uint64_t>(lim.seed) * 0xD1B54A32D192ED03ull;
        Vec<int> a = s.greedy(false);
        Vec<int> b = s.greedy(true);
        Vec<int> sol = b.size() < a.size() ? b : a;
        if (start) {
            // The given cover, when it meets every row, may be the better start.
            Vec<int> cs;
            for (const Row& r : g)
                for (int c : r)
                    if (in_start[at(c)]) cs.push_back(c);
            std::sort(cs.begin(), cs.end());
            cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
            s.clear();
            for (int c : cs) s.add(c);
            bool all = true;
            for (std::size_t r = 0; r < g.size(); ++r)
                if (s.cov[r] == 0) all = false;
            if (all) {
                s.drop_redundant(s.sol);
                if (s.sol.size() <= sol.size()) sol = s.sol;
            }
        }
        long lb = independent_rows(g, p.ncols);
        Vec<double> weights;
        if (lim.bound_rounds > 0 && lb < static_cast<long>(sol.size())) {
            Vec<int> local;
            Dual d = lagrangian(g, p.ncols, lim.bound_rounds, static_cast<long>(sol.size()), nullptr, local);
            lb = std::max(lb, d.bound);
            weights = std::move(d.weights);
        }
        if (lb < static_cast<long>(sol.size()) && lim.improve > 0) {
            s.clear();
            for (int c : sol) s.add(c);
            const long steps = nnz > 0 ? std::max(1L, lim.improve * gnnz / nnz) : 0;
            s.improve(steps);
            if (s.sol.size() < sol.size()) sol = s.sol;
        }
        bool done = lb >= static_cast<long>(sol.size());
        if (!done && lim.lagrange && nodes_left > 0) {
            LagrangeSearch bb;
            bb.ncols = p.ncols;
            bb.limit = nodes_left;
            bb.deadline = deadline;
            bb.root_rounds = std::max(lim.bound_rounds, 100);
            bb.node_rounds = 60;
            bb.best = sol;
            if (weights.size() != g.size()) {
                Vec<int> local;
                weights = lagrangian(g, p.ncols, bb.root_rounds, static_cast<long>(sol.size()), nullptr, local).weights;
                if (weights.size() != g.size()) weights.assign(g.size(), 0.0);
            }
            bb.run(std::move(g), std::move(weights), Vec<int>{}, Vec<char>(at(p.ncols), 0), true);
            sol = bb.best;
            done = !bb.aborted;
            nodes_left -= bb.nodes;
            if (!done && !bb.root_weights.empty()) {
                const long need = static_cast<long>(sol.size()) - bb.root_chosen;
                lb = std::max(lb, bb.root_chosen + climb_again(bb.root_rows, p.ncols, lim.bound_rounds, need, bb.root_weights));
            }
        } else if (!done && nodes_left > 0 && (lim.cells == 0 || cells_left > 0) &&
            (lim.search_size == 0 || gnnz <= lim.search_size)) {
            Search bb;
            bb.ncols = p.ncols;
            bb.limit = nodes_left;
            bb.cells_limit = lim.cells ? cells_left : 0;
            bb.deadline = deadline;
            bb.best = sol;
            bb.run(std::move(g), Vec<int>{}, Vec<char>(at(p.ncols), 0));
            sol = bb.best;
            done = !bb.aborted;
            nodes_left -= bb.nodes;
            cells_left -= bb.cells;
        }
        if (!done) proven = false;
        bound += done ? static_cast<long>(sol.size()) : std::min(lb, static_cast<long>(sol.size()));
        best.insert(best.end(), sol.begin(), sol.end());
    }
    std::sort(best.begin(), best.end());
    res.cols = best;
    res.proven = proven;
    res.bound = bound;
    return res;
}

}  // namespace extmin
