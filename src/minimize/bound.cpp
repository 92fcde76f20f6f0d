// The lower bound of the covering search and the test that stops a branch
// which can no longer be taken. Every open point of F (a point of an open
// implicant's own part) is covered by the cover the search ends with, by
// an implicant that is open now; points no two of which one open implicant
// covers each need an implicant of their own. Where those fall just short,
// the points left over may rule out a cover that small, and the dual bound
// of the linear relaxation over the same points may reach further; the
// literals of a cover are at least those of as many of the cheapest open
// implicants as it has.
#include <algorithm>
#include <bit>
#include <vector>

#include "logic/cover_bound.h"
#include "minimize/exact.h"

namespace minimize {

bool exact_prune = true;
SearchTarget search_targets[MAX_COVER_DEPTH];
int target_count = 0;
bool search_lost = false;
long lost_searches = 0;
long dual_bounds = 0;
long narrowed_bounds = 0;
bool with_lost = false;
bool without_lost = false;
Column* chosen_at[MAX_COVER_DEPTH];

namespace {

// Points taken from one cube of an own part at most, besides its highest
// corner: its free variables, the lowest first, counted up.
constexpr long POINTS_PER_CUBE = 64;

// Greedy passes of the independent-set bound.
constexpr int BOUND_PASSES = 8;

// The dual bound is tried when the independent points fall at most this
// many implicants short of a decision, for at most this many rounds.
constexpr long DUAL_GAP = 4;
constexpr int DUAL_ROUNDS = 100;

// Passes of the narrowing that tests whether a cover can be as small as the
// independent points.
constexpr int NARROWING_ROUNDS = 8;

template <int W>
struct Point {
    Word value[W];
    int corner;  // 1: the lowest corner of an own-part cube, 2: the highest, 3: both
    bool operator<(const Point& o) const {
        for (int w = 0; w < W; ++w)
            if (value[w] != o.value[w]) return value[w] < o.value[w];
        return false;
    }
    bool operator==(const Point& o) const {
        for (int w = 0; w < W; ++w)
            if (value[w] != o.value[w]) return false;
        return true;
    }
};

template <int W>
bool holds_point(const Implicant* u, const Word* x) {
    Word miss = 0;
    for (int w = 0; w < W; ++w) miss |= (u->value[w] ^ x[w]) & u->care[w];
    return miss == 0;
}

template <int W>
bool chosen_covers(const Word* x) {
    for (int d = 1; d <= cover_depth && d < MAX_COVER_DEPTH; ++d)
        for (const Column* c = chosen_at[d]->next; c; c = c->next)
            if (holds_point<W>(c->owner, x)) return true;
    return false;
}

// The free variables of a cube inside the active space.
template <int W>
int free_variables(const Word* care, Word* free_bits) {
    int n = 0;
    for (int w = 0; w < W; ++w) {
        const int left = logic::active_vars - w * 32;
        const Word space = left <= 0 ? 0 : left >= 32 ? ~Word{0} : (Word{1} << left) - 1;
        free_bits[w] = ~care[w] & space;
        n += std::popcount(free_bits[w]);
    }
    return n;
}

template <int W>
void gather_points(const std::vector<Implicant*>& members, std::vector<Point<W>>& points) {
    points.clear();
    for (const Implicant* u : members)
        for (const Block* own = u->column->own; own; own = own->next)
            for (Word i = 0; i < own->count; ++i) {
                const Word* cv = own->value + i * W;
                const Word* cc = own->care + i * W;
                Word free_bits[W];
                const int nfree = free_variables<W>(cc, free_bits);
                // The lowest corner, the points above it counted up, and
                // the highest corner.
                const long count = nfree >= 6 ? POINTS_PER_CUBE : (1L << nfree);
                for (long k = 0; k <= count; ++k) {
                    const bool high = k == count;
                    if (high && count == 1) break;
                    Point<W> p{};
                    long rest = k;
                    for (int w = 0; w < W; ++w) {
                        p.value[w] = cv[w] & cc[w];
                        if (high) {
                            p.value[w] |= free_bits[w];
                            continue;
                        }
                        for (Word f = free_bits[w]; f && rest; f &= f - 1, rest >>= 1)
                            if (rest & 1) p.value[w] |= f & (~f + 1);
                    }
                    p.corner = (k == 0 ? 1 : 0) | (high || count == 1 ? 2 : 0);
                    points.push_back(p);
                }
            }
    std::sort(points.begin(), points.end());
    // One record per point, with the corner marks of all its copies.
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (distinct && points[distinct - 1] == points[i])
            points[distinct - 1].corner |= points[i].corner;
        else
            points[distinct++] = points[i];
    }
    points.resize(distinct);
    std::size_t kept = 0;
    for (const Point<W>& p : points)
        if (!chosen_covers<W>(p.value)) points[kept++] = p;
    points.resize(kept);
}

// The table of one bound: the open implicants, the sampled open points
// and, per point, its coverers (a bit per implicant).
struct PointTable {
    std::vector<Implicant*> members;
    std::vector<std::uint64_t> covers;
    std::vector<long> score;  // per point: its coverers
    std::vector<int> corner;  // per point: its corner marks
    std::size_t points = 0;
    std::size_t words = 0;
};

PointTable table;

// Rows beyond this many are not tested against each other.
constexpr std::size_t DOMINANCE_ROWS = 4000;

// Only the points whose coverers do not include all coverers of another
// point: a cover that covers that other point covers them too, so every
// bound of the rest holds for all (copies of the same set of coverers keep
// one point, with the corner marks of all).
void keep_needed_rows() {
    const std::size_t np = table.points;
    const std::size_t words = table.words;
    static std::vector<std::size_t> order;
    order.resize(np);
    for (std::size_t i = 0; i < np; ++i) order[i] = i;
    auto row = [&](std::size_t i) { return &table.covers[i * words]; };
    auto row_less = [&](std::size_t a, std::size_t b) {
        if (table.score[a] != table.score[b]) return table.score[a] < table.score[b];
        for (std::size_t w = 0; w < words; ++w)
            if (row(a)[w] != row(b)[w]) return row(a)[w] < row(b)[w];
        return a < b;
    };
    std::sort(order.begin(), order.end(), row_less);
    static std::vector<std::size_t> kept;
    kept.clear();
    for (std::size_t i : order) {
        bool needed = true;
        for (std::size_t k = kept.size(); k-- > 0 && needed;) {
            const std::size_t j = kept[k];
            if (kept.size() > DOMINANCE_ROWS && table.score[j] != table.score[i]) break;
            bool inside = true;
            for (std::size_t w = 0; w < words && inside; ++w) inside = (row(j)[w] & ~row(i)[w]) == 0;
            if (inside) {
                needed = false;
                if (table.score[j] == table.score[i]) table.corner[j] |= table.corner[i];
            }
        }
        if (needed) kept.push_back(i);
    }
    // The kept rows, in the order of the points.
    std::sort(kept.begin(), kept.end());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const std::size_t i = kept[k];
        for (std::size_t w = 0; w < words; ++w) table.covers[k * words + w] = table.covers[i * words + w];
        table.score[k] = table.score[i];
        table.corner[k] = table.corner[i];
    }
    table.points = kept.size();
}

template <int W>
void build_table(const Column* open) {
    static std::vector<Point<W>> points;
    table.members.clear();
    for (const Column* c = open->next; c; c = c->next) table.members.push_back(c->owner);
    gather_points<W>(table.members, points);
    const std::size_t np = points.size();
    const std::size_t nm = table.members.size();
    const std::size_t words = (nm + 63) / 64;
    table.points = np;
    table.words = words;
    table.covers.assign(np * words, 0);
    table.score.assign(np, 0);
    table.corner.resize(np);
    for (std::size_t i = 0; i < np; ++i) {
        table.corner[i] = points[i].corner;
        for (std::size_t j = 0; j < nm; ++j)
            if (holds_point<W>(table.members[j], points[i].value)) {
                table.covers[i * words + j / 64] |= std::uint64_t{1} << (j % 64);
                ++table.score[i];
            }
    }
    keep_needed_rows();
}

// Greedy passes over the points, each taking a point when none of its
// coverers covers a point taken before: first the lowest corners of the
// own-part cubes, then the highest corners, then every point, each time the
// points with the fewest coverers first. The best pass counts.
// The points of the best pass of independent_points.
std::vector<int> independent_rows;

CoverBound independent_points() {
    static std::vector<int> rows_now;
    independent_rows.clear();
    const std::size_t np = table.points;
    const std::size_t nm = table.members.size();
    const std::size_t words = table.words;
    static std::vector<int> order;
    static std::vector<std::uint64_t> taken;
    static std::vector<unsigned> tie;
    order.resize(np);
    tie.resize(np);
    CoverBound best{0, 0};
    for (int pass = 0; pass < BOUND_PASSES; ++pass) {
        const int prefer = pass == 0 ? 1 : pass == 1 ? 2 : 0;
        auto key = [&](int i) {
            const bool preferred = prefer == 0 || (table.corner[static_cast<std::size_t>(i)] & prefer);
            return (preferred ? 0 : 1L << 40) + table.score[static_cast<std::size_t>(i)];
        };
        // After the first three passes, ties go another way each time.
        std::uint32_t mix = 2463534242u + static_cast<std::uint32_t>(pass) * 747796405u;
        for (std::size_t i = 0; i < np; ++i) {
            order[i] = static_cast<int>(i);
            mix ^= mix << 13;
            mix ^= mix >> 17;
            mix ^= mix << 5;
            tie[i] = pass < 3 ? static_cast<unsigned>(i) : mix;
        }
        std::sort(order.begin(), order.end(), [&](int a, int c) {
            const long ka = key(a);
            const long kc = key(c);
            if (ka != kc) return ka < kc;
            const unsigned ta = tie[static_cast<std::size_t>(a)];
            const unsigned tc = tie[static_cast<std::size_t>(c)];
            return ta != tc ? ta < tc : a < c;
        });
        taken.assign(words, 0);
        rows_now.clear();
        CoverBound got{0, 0};
        for (int i : order) {
            const std::uint64_t* ci = &table.covers[static_cast<std::size_t>(i) * words];
            bool free = true;
            for (std::size_t w = 0; w < words && free; ++w) free = (ci[w] & taken[w]) == 0;
            if (!free) continue;
            int cheapest = -1;
            for (std::size_t j = 0; j < nm; ++j)
                if (ci[j / 64] >> (j % 64) & 1)
                    if (cheapest < 0 || table.members[j]->literals < cheapest)
                        cheapest = table.members[j]->literals;
            if (cheapest < 0) continue;
            for (std::size_t w = 0; w < words; ++w) taken[w] |= ci[w];
            rows_now.push_back(i);
            ++got.terms;
            got.literals += cheapest;
        }
        if (got.terms > best.terms || (got.terms == best.terms && got.literals > best.literals)) {
            best = got;
            independent_rows = rows_now;
        }
    }
    return best;
}

// Does every cover of the table's points need more implicants than there
// are independent points? A cover with just as many has exactly one
// implicant for each independent point, one of its coverers, and nothing
// else; so every other point is covered by the implicant of some
// independent point. A point whose coverers meet the remaining choices of
// only one independent point narrows that one's choice to them; a point
// whose coverers meet none shows that no cover is that small.
bool more_than_independent() {
    const std::size_t k = independent_rows.size();
    const std::size_t words = table.words;
    if (k == 0) return false;
    static std::vector<std::uint64_t> choice;  // per independent point
    static std::vector<char> in_set;
    choice.resize(k * words);
    in_set.assign(table.points, 0);
    for (std::size_t p = 0; p < k; ++p) {
        const std::size_t r = static_cast<std::size_t>(independent_rows[p]);
        in_set[r] = 1;
        for (std::size_t w = 0; w < words; ++w) choice[p * words + w] = table.covers[r * words + w];
    }
    for (int round = 0; round < NARROWING_ROUNDS; ++round) {
        bool narrowed = false;
        for (std::size_t q = 0; q < table.points; ++q) {
            if (in_set[q]) continue;
            const std::uint64_t* cq = &table.covers[q * words];
            std::size_t only = k;
            int meets = 0;
            for (std::size_t p = 0; p < k && meets < 2; ++p) {
                bool meet = false;
                for (std::size_t w = 0; w < words && !meet; ++w) meet = (cq[w] & choice[p * words + w]) != 0;
                if (meet) {
                    ++meets;
                    only = p;
                }
            }
            if (meets == 0) return true;
            if (meets > 1) continue;
            for (std::size_t w = 0; w < words; ++w) {
                const std::uint64_t kept = choice[only * words + w] & cq[w];
                if (kept != choice[only * words + w]) {
                    choice[only * words + w] = kept;
                    narrowed = true;
                }
            }
        }
        if (!narrowed) break;
    }
    return false;
}

// The implicants every cover of the table's points needs, by the weak
// duality of the linear relaxation (logic::lagrangian_bound), climbing
// until `enough` is reached.
long dual_terms(long enough) {
    static logic::CoverMatrix m;
    const std::size_t np = table.points;
    const std::size_t nm = table.members.size();
    const std::size_t words = table.words;
    m.start.assign(1, 0);
    m.cols.clear();
    m.cost.assign(nm, 1.0);
    for (std::size_t i = 0; i < np; ++i) {
        const std::uint64_t* ci = &table.covers[i * words];
        for (std::size_t w = 0; w < words; ++w)
            for (std::uint64_t b = ci[w]; b; b &= b - 1)
                m.cols.push_back(static_cast<int>(w * 64) + std::countr_zero(b));
        m.start.push_back(static_cast<int>(m.cols.size()));
    }
    const logic::CoverBound b =
        logic::lagrangian_bound(m, DUAL_ROUNDS, static_cast<double>(enough), static_cast<double>(enough));
    return logic::integer_bound(b.value);
}

// What was chosen at the depths [from, to).
CoverBound chosen_between(int from, int to) {
    CoverBound b{0, 0};
    for (int d = from; d < to && d < MAX_COVER_DEPTH; ++d)
        for (const Column* c = chosen_at[d]->next; c; c = c->next) {
            ++b.terms;
            b.literals += c->owner->literals;
        }
    return b;
}

}  // namespace

bool branch_lost(const Column* open) {
    if (!exact_prune || target_count == 0) return false;
    with_exact_width([&](auto w) { build_table<decltype(w)::value>(open); });
    CoverBound b = independent_points();
    // Each target counts from its own base: what every cover still needs
    // to make it fail, in implicants (strictly more than the target) and,
    // with as many implicants as the target, in literals.
    const int outer_base = search_targets[0].base;
    const CoverBound all_chosen = chosen_between(outer_base, cover_depth + 1);
    // A cover with t open implicants has at least the literals of the t
    // open implicants with the fewest.
    static std::vector<long> fewest;  // fewest[t]: the literals of t of them
    fewest.assign(1, 0);
    for (const Implicant* u : table.members) fewest.push_back(u->literals);
    std::sort(fewest.begin() + 1, fewest.end());
    for (std::size_t t = 1; t < fewest.size(); ++t) fewest[t] += fewest[t - 1];
    auto literals_of = [&](long terms) {
        const long t = std::min<long>(std::max<long>(terms, 0), static_cast<long>(fewest.size()) - 1);
        return fewest[static_cast<std::size_t>(t)];
    };
    long need = -1;  // open implicants that make some target fail
    auto fails = [&](const CoverBound& open_part) {
        need = -1;
        bool lost = false;
        for (int t = 0; t < target_count; ++t) {
            const SearchTarget& g = search_targets[t];
            const CoverBound above = chosen_between(outer_base, g.base);
            const long chosen_terms = all_chosen.terms - above.terms;
            const long chosen_literals = all_chosen.literals - above.literals;
            const long terms = open_part.terms + chosen_terms;
            const long literals = std::max(open_part.literals, literals_of(open_part.terms)) + chosen_literals;
            if (terms > g.terms || (terms == g.terms && literals >= g.literals)) lost = true;
            // One more implicant than the target allows, or as many when
            // their literals alone reach the target's.
            long want = g.terms - chosen_terms + 1;
            if (std::max(open_part.literals, literals_of(want - 1)) + chosen_literals >= g.literals) --want;
            if (need < 0 || want < need) need = want;
        }
        return lost;
    };
    bool lost = fails(b);
    if (!lost && need == b.terms + 1 && more_than_independent()) {
        ++narrowed_bounds;
        ++b.terms;
        lost = fails(b);
    }
    if (!lost && need - b.terms <= DUAL_GAP) {
        const long dual = dual_terms(need);
        if (dual > b.terms) {
            ++dual_bounds;
            b.terms = dual;
            lost = fails(b);
        }
    }
    if (lost) {
        search_lost = true;
        ++lost_searches;
    }
    return lost;
}

}  // namespace minimize
