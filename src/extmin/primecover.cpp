// The smallest cover of ON by a given set of primes.
//
// A set of primes covers ON when every ON point (an input point and an
// output) lies in one of them, so each point gives the covering row of the
// primes that hold it.  ON has far too many points to list, and most of
// their rows hold others: the rows are made on demand.  The covering starts
// from one point of every ON term; each choice it makes is checked against
// ON (by tautology of cofactors, as everywhere), and points that it leaves
// uncovered add their rows, until a choice covers ON.  Such a choice is as
// good as a choice under all the rows would be: those rows can only ask
// more.
#include "extmin/primecover.h"
#include <algorithm>
#include <ctime>
#include <cstdint>
#include "extmin/unate.h"

namespace extmin {

namespace {

// The steps (primes looked at) the exact rows of one ON term and output,
// and of all of them, may take.
constexpr long EXACT_WORK = 20000;
constexpr long SPLIT_WORK = 4000000;
// Steps of local improvement between two checks against ON.
constexpr long IMPROVE_CHUNK = 500;

struct Rows {
    Vec<Cube> primes;
    Vec<Vec<int>> by_output;  // per output: the primes that feed it
    Vec<Cube> dcs;            // the don't-care terms
    CoverProblem prob;
    long added = 0;
    long split_work = SPLIT_WORK;  // left for the exact rows of all terms

    // Bit sets over the primes: those that allow the literal (x, value),
    // for each input x and value, and those that feed output j.
    std::size_t pw = 0;
    Vec<std::uint64_t> allow, feeds;

    void index_primes() {
        pw = (primes.size() + 63) / 64;
        allow.assign(static_cast<std::size_t>(2 * ni) * pw, 0);
        feeds.assign(static_cast<std::size_t>(no) * pw, 0);
        for (std::size_t p = 0; p < primes.size(); ++p) {
            const std::uint64_t bit = std::uint64_t{1} << (p % 64);
            const Cube& q = primes[p];
            for (int x = 0; x < ni; ++x) {
                const Word xb = Word{1} << (x % 32);
                const bool care = q.c[x / 32] & xb, val = q.v[x / 32] & xb;
                if (!care || !val) allow[static_cast<std::size_t>(2 * x) * pw + p / 64] |= bit;
                if (!care || val) allow[static_cast<std::size_t>(2 * x + 1) * pw + p / 64] |= bit;
            }
            for (int j = 0; j < no; ++j)
                if (has_output(q.c, j)) feeds[static_cast<std::size_t>(j) * pw + p / 64] |= bit;
        }
    }

    // The primes whose inputs meet the input cube (v, c), as a bit set;
    // the last cube asked for is kept, since the rows of a term are made
    // output after output.
    Word met_v[MAXW] = {}, met_c[MAXW] = {};
    bool met_known = false;
    Vec<std::uint64_t> met;
    const Vec<std::uint64_t>& inputs_meeting(const Word* v, const Word* c) {
        bool same = met_known;
        for (int w = 0; w < win && same; ++w)
            if (c[w] != met_c[w] || (v[w] & c[w]) != met_v[w]) same = false;
        if (same) return met;
        met.assign(pw, ~std::uint64_t{0});
        for (int w = 0; w < win; ++w) {
            met_c[w] = c[w];
            met_v[w] = v[w] & c[w];
            for (Word b = c[w]; b; b &= b - 1) {
                const int x = w * 32 + __builtin_ctz(b);
                const int lit = 2 * x + (((v[w] >> (x % 32)) & 1u) ? 1 : 0);
                const std::uint64_t* a = &allow[static_cast<std::size_t>(lit) * pw];
                for (std::size_t k = 0; k < pw; ++k) met[k] &= a[k];
            }
        }
        met_known = true;
        return met;
    }

    // The primes of output j that meet the input part of (v, c).
    Vec<int> meeting(const Word* v, const Word* c, int j) {
        const Vec<std::uint64_t>& m = inputs_meeting(v, c);
        const std::uint64_t* f = &feeds[static_cast<std::size_t>(j) * pw];
        Vec<int> out;
        for (std::size_t k = 0; k < pw; ++k)
            for (std::uint64_t b = m[k] & f[k]; b; b &= b - 1) out.push_back(static_cast<int>(k * 64) + __builtin_ctzll(b));
        return out;
    }

    // A point of the input cube (v, c) outside every don't-care term of
    // output j and outside as many of the primes `cands` as one pass
    // finds: each in turn that still meets the cube is shut out by fixing
    // a free variable against one of its literals.  False when the
    // don't-cares hold the whole cube.
    bool corner(const Word* v, const Word* c, int j, const Vec<int>& cands, int pass, Word* x) const {
        Word rv[MAXW], rc[MAXW];
        logic::copy_words(rv, v, win);
        logic::copy_words(rc, c, win);
        auto avoid = [&](const Word* qv, const Word* qc) {
            if (!inputs_meet(qv, qc, rv, rc)) return true;
            for (int k = 0; k < win; ++k) {
                const int w = pass % 2 ? win - 1 - k : k;
                const Word fr = qc[w] & ~rc[w];
                if (!fr) continue;
                const Word bit = pass % 2 ? Word{1} << (31 - __builtin_clz(fr)) : fr & (~fr + 1);
                rc[w] |= bit;
                rv[w] = (rv[w] & ~bit) | (~qv[w] & bit);
                return true;
            }
            return false;
        };
        for (const Cube& q : dcs)
            if (has_output(q.c, j) && !avoid(q.v, q.c)) return false;
        const std::size_t n = cands.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = pass < 2 ? k : n - 1 - k;
            const Cube& q = primes[static_cast<std::size_t>(cands[i])];
            avoid(q.v, q.c);
        }
        for (int w = 0; w < win; ++w) x[w] = rv[w] & rc[w];
        return true;
    }

    // The row of the point x (input words) of output j: the primes among
    // cands that hold it.
    void add_point(const Word* x, const Vec<int>& cands) {
        Vec<int> row;
        for (int p : cands) {
            const Cube& q = primes[static_cast<std::size_t>(p)];
            Word miss = 0;
            for (int w = 0; w < win; ++w) miss |= (x[w] ^ q.v[w]) & q.c[w];
            if (!miss) row.push_back(p);
        }
        cover_add_row(prob, row);
        ++added;
    }

    // Rows for every point of the input cube (v, c) of output j.  The cube
    // is split until the primes and don't-cares that meet a part without
    // holding it are unate there: the point of the part that avoids them
    // all lies in exactly the primes that hold the part, and every other
    // point of the part in these and more.  False (and nothing added) when
    // that takes more than `budget` steps (or what is left of the steps
    // of all calls).
    bool exact_rows(const Word* v, const Word* c, int j, long budget) {
        Vec<int> live = meeting(v, c, j);
        Vec<int> dlive;
        for (std::size_t k = 0; k < dcs.size(); ++k)
            if (has_output(dcs[k].c, j) && inputs_meet(dcs[k].v, dcs[k].c, v, c)) dlive.push_back(static_cast<int>(k));
        Vec<Vec<int>> found;
        long work = 0;
        const bool ok = split(v, c, live, dlive, found, work, std::min(budget, split_work));
        split_work -= work;
        if (!ok) return false;
        for (const Vec<int>& r : found) {
            cover_add_row(prob, r);
            ++added;
        }
        return true;
    }

    static bool holds(const Cube& q, const Word* v, const Word* c) {
        for (int w = 0; w < win; ++w)
            if ((q.c[w] & ~c[w]) | ((q.v[w] ^ v[w]) & q.c[w])) return false;
        return true;
    }

    bool split(const Word* v, const Word* c, const Vec<int>& live0, const Vec<int>& dlive0, Vec<Vec<int>>& found,
               long& work, long budget) {
        work += static_cast<long>(live0.size() + dlive0.size()) + 1;
        if (work > budget) return false;
        Word pos[MAXW] = {}, neg[MAXW] = {};
        Vec<int> dlive;
        for (int k : dlive0) {
            const Cube& q = dcs[static_cast<std::size_t>(k)];
            if (!inputs_meet(q.v, q.c, v, c)) continue;
            if (holds(q, v, c)) return true;  // a don't-care part
            dlive.push_back(k);
            for (int w = 0; w < win; ++w) {
                pos[w] |= q.c[w] & q.v[w];
                neg[w] |= q.c[w] & ~q.v[w];
            }
        }
        Vec<int> live, holders;
        for (int p : live0) {
            const Cube& q = primes[static_cast<std::size_t>(p)];
            if (!inputs_meet(q.v, q.c, v, c)) continue;
            if (holds(q, v, c)) {
                holders.push_back(p);
                continue;
            }
            live.push_back(p);
            for (int w = 0; w < win; ++w) {
                pos[w] |= q.c[w] & q.v[w];
                neg[w] |= q.c[w] & ~q.v[w];
            }
        }
        // The binate free variable in most of the partial terms.
        int x = -1, best = 0;
        for (int w = 0; w < win; ++w)
            for (Word bin = pos[w] & neg[w] & ~c[w]; bin; bin &= bin - 1) {
                const Word bit = bin & (~bin + 1);
                int n = 0;
                for (int p : live)
                    if (primes[static_cast<std::size_t>(p)].c[w] & bit) ++n;
                for (int k : dlive)
                    if (dcs[static_cast<std::size_t>(k)].c[w] & bit) ++n;
                if (n > best) {
                    best = n;
                    x = w * 32 + __builtin_ctz(bit);
                }
            }
        if (x < 0) {
            if (holders.empty()) return false;  // cannot happen: ON lies in the primes
            std::sort(holders.begin(), holders.end());
            found.push_back(std::move(holders));
            return true;
        }
        Word sv[MAXW], sc[MAXW];
        logic::copy_words(sv, v, win);
        logic::copy_words(sc, c, win);
        const Word bit = Word{1} << (x % 32);
        sc[x / 32] |= bit;
        live.insert(live.end(), holders.begin(), holders.end());
        for (int val = 0; val < 2; ++val) {
            if (val)
                sv[x / 32] |= bit;
            else
                sv[x / 32] &= ~bit;
            if (!split(sv, sc, live, dlive, found, work, budget)) return false;
        }
        return true;
    }

    // Rows for up to `passes` corners of the input cube (v, c), output j.
    void add_corners(const Word* v, const Word* c, int j, int passes) {
        const Vec<int> cands = meeting(v, c, j);
        Word x[MAXW], last[MAXW];
        const bool free_vars = input_literals(c) < ni;
        for (int pass = 0; pass < (free_vars ? passes : 1); ++pass) {
            if (!corner(v, c, j, cands, pass, x)) return;
            if (pass > 0 && same_inputs(x, last)) continue;
            logic::copy_words(last, x, win);
            add_point(x, cands);
        }
    }

    static bool same_inputs(const Word* a, const Word* b) {
        for (int w = 0; w < win; ++w)
            if (a[w] != b[w]) return false;
        return true;
    }
};

// Adds rows for points of ON that `cover` misses (corners of at most `per`
// of the missed cubes of each ON term and output); returns how many.
long add_missed(Rows& rows, const Vec<Cube>& on, const Block* cover, int per, const Vec<Cube>* dropped) {
    const long before = rows.added;
    for (const Cube& t : on) {
        if (dropped) {
            // Only a term that a dropped prime met can have lost its cover.
            bool met = false;
            for (const Cube& q : *dropped)
                if (cubes_meet(q.v, q.c, t.v, t.c)) {
                    met = true;
                    break;
                }
            if (!met) continue;
        }
        if (cube_covered(cover, t.v, t.c)) continue;
        for (int j = 0; j < no; ++j) {
            if (!has_output(t.c, j)) continue;
            Word qv[MAXW], qc[MAXW];
            copy_cube_for_output(qv, qc, t.v, t.c, j);
            Block* g = cofactor(cover, qv, qc);
            // The missed part of the term, as cubes, when it is small.
            Block* miss = complement_inputs(g, 4L * per + 64);
            Word mv[MAXW], mc[MAXW];
            if (miss) {
                int n = 0;
                for_cubes(miss, [&](Word* v, Word* c) {
                    if (n >= per) return;
                    ++n;
                    for (int w = 0; w < win; ++w) {
                        mc[w] = t.c[w] | c[w];
                        mv[w] = (t.v[w] & t.c[w]) | (v[w] & c[w] & ~t.c[w]);
                    }
                    rows.add_corners(mv, mc, j, 2);
                });
                logic::list_free(miss);
            } else {
                Witness wit;
                if (!tautology(g, &wit)) {
                    for (int w = 0; w < win; ++w) {
                        mc[w] = ~Word{0};
                        mv[w] = (t.v[w] & t.c[w]) | (wit.v[w] & ~t.c[w]);
                    }
                    if (win > 0 && ni % 32) mc[win - 1] = (Word{1} << (ni % 32)) - 1;
                    rows.add_corners(mv, mc, j, 1);
                }
            }
            logic::list_free(g);
        }
    }
    return rows.added - before;
}

Block* chosen_list(const Rows& rows, const Vec<int>& cols) {
    Vec<Cube> cs;
    for (int c : cols) cs.push_back(rows.primes[static_cast<std::size_t>(c)]);
    return list_of(cs);
}

}  // namespace

Block* cover_by_primes(const Block* on, const Block* dc, Block* primes, const Block* start, const CoverLimits& lim,
                       bool& proven, long* bound) {
    Rows rows;
    rows.primes = cube_index(primes);
    rows.by_output.resize(static_cast<std::size_t>(no));
    for (std::size_t p = 0; p < rows.primes.size(); ++p)
        for (int j = 0; j < no; ++j)
            if (has_output(rows.primes[p].c, j)) rows.by_output[static_cast<std::size_t>(j)].push_back(static_cast<int>(p));
    if (dc) rows.dcs = cube_index(const_cast<Block*>(dc));
    rows.index_primes();
    rows.prob.ncols = static_cast<int>(rows.primes.size());
    Block* onl = logic::list_copy(on);
    Vec<Cube> terms = cube_index(onl);
    // A few corners of every ON term and output to begin with.
    for (const Cube& t : terms)
        for (int j = 0; j < no; ++j)
            if (has_output(t.c, j) && !rows.exact_rows(t.v, t.c, j, EXACT_WORK)) rows.add_corners(t.v, t.c, j, 4);
    // The given cover as columns (its terms are primes; one that is not
    // among them cannot be used).
    Vec<int> best;
    bool have_best = false;
    if (start) {
        auto less = [](const Cube& a, const Cube& b) { return logic::cube_compare_words(a.v, a.c, b.v, b.c, W) < 0; };
        Vec<int> order(rows.primes.size());
        for (std::size_t p = 0; p < order.size(); ++p) order[p] = static_cast<int>(p);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return less(rows.primes[static_cast<std::size_t>(a)], rows.primes[static_cast<std::size_t>(b)]);
        });
        have_best = true;
        for_cubes(start, [&](Word* v, Word* c) {
            const Cube key{v, c};
            auto it = std::lower_bound(order.begin(), order.end(), key, [&](int a, const Cube& k) {
                return less(rows.primes[static_cast<std::size_t>(a)], k);
            });
            if (it != order.end() && same_cube(rows.primes[static_cast<std::size_t>(*it)].v,
                                               rows.primes[static_cast<std::size_t>(*it)].c, v, c))
                best.push_back(*it);
            else
                have_best = false;
        });
        if (!have_best) best.clear();
    }
    cover_reduce_rows(rows.prob);
    // A choice is checked against ON (where it dropped primes of the last
    // cover known good); what it misses adds rows.
    auto check = [&](const Vec<int>& cols, bool against_best) {
        Vec<Cube> dropped;
        if (against_best) {
            for (int c : best)
                if (!std::binary_search(cols.begin(), cols.end(), c)) dropped.push_back(rows.primes[static_cast<std::size_t>(c)]);
        }
        Block* cl = chosen_list(rows, cols);
        if (dc) logic::list_append(cl, dc);
        const long n = add_missed(rows, terms, cl, 8, against_best ? &dropped : nullptr);
        logic::list_free(cl);
        if (n > 0) cover_reduce_rows(rows.prob);
        return n == 0;
    };
    // Quick covers until one covers ON.  The searches below reduce the
    // same rows until a choice misses a point: they share the reductions.
    CoverMemo memo;
    std::sort(best.begin(), best.end());
    for (int round = 0; round < 40; ++round) {
        CoverResult res = cover_solve(rows.prob, CoverLimits{}, have_best ? &best : nullptr, &memo);
        if (res.cols.empty() && rows.prob.row_start.size() > 1) break;  // cannot happen
        if (check(res.cols, have_best)) {
            if (!have_best || res.cols.size() <= best.size()) best = res.cols;
            have_best = true;
            proven = res.proven;
            break;
        }
    }
    if (!have_best) {
        logic::list_free(onl);
        return nullptr;
    }
    // Local improvement in steps from the best cover; a result that misses
    // points is dropped (its rows stay).
    for (long left = lim.improve; left > 0 && !proven;) {
        CoverLimits l;
        l.seed = static_cast<unsigned>(left);
        l.improve = std::min(left, IMPROVE_CHUNK);
        left -= l.improve;
        CoverResult res = cover_solve(rows.prob, l, &best, &memo);
        if (res.cols.size() < best.size() && check(res.cols, true)) {
            best = res.cols;
            proven = res.proven;
        } else if (res.proven && res.cols.size() == best.size()) {
            proven = true;
        }
    }
    // The branch and bound from the best cover.  The rows are points of
    // ON, so its bound holds for every cover by the primes.
    long least = 0;
    // The rounds share one bound of processor time.
    const std::clock_t began = std::clock();
    for (int round = 0; round < 4 && lim.nodes > 0 && !proven; ++round) {
        CoverLimits l;
        l.nodes = lim.nodes;
        if (lim.seconds > 0) {
            l.seconds = lim.seconds - static_cast<double>(std::clock() - began) / CLOCKS_PER_SEC;
            if (l.seconds <= 0) break;
        }
        l.search_size = lim.search_size;
        l.bound_rounds = lim.bound_rounds;
        l.lagrange = lim.lagrange;
        CoverResult res = cover_solve(rows.prob, l, &best, &memo);
        least = std::max(least, res.bound);
        if (res.cols.size() < best.size()) {
            if (!check(res.cols, true)) continue;
            best = res.cols;
        }
        proven = res.proven;
        break;
    }
    if (bound) *bound = proven ? static_cast<long>(best.size()) : std::min(least, static_cast<long>(best.size()));
    logic::list_free(onl);
    return chosen_list(rows, best);
}

}  // namespace extmin
