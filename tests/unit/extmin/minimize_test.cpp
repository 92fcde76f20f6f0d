// Random multi-output functions with don't-cares, minimized in every mode;
// the result is judged by enumeration over all points: equal to the input
// wherever the input cares, every term prime, no term redundant.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>
#include "extmin/check.h"
#include "extmin/problem.h"
#include "truth.h"

namespace {

using et::Term;
using et::Truth;

struct Case {
    int ni, no;
    const char* type;
    double p_one, p_dc;
};

// The result's terms as text, by extmin's own term writer (a single term
// to a string; the reading back is the test's own).
std::vector<Term> result_terms(const extmin::Solution& s) {
    std::vector<Term> ts;
    extmin::for_cubes(s.f, [&](logic::Word* v, logic::Word* c) {
        std::string t = extmin::term_text(v, c, '1', '0');
        ts.push_back(Term{t.substr(0, static_cast<std::size_t>(extmin::ni)),
                          t.substr(static_cast<std::size_t>(extmin::ni) + 1)});
    });
    return ts;
}

bool covers(const Term& t, int ni, int no, int j, unsigned m) {
    return t.out[static_cast<std::size_t>(no - 1 - j)] == '1' && et::term_has_point(t, ni, m);
}

// Does the term (as given) cover a point where the function is 0?
bool hits_zero(const Term& t, const Truth& f) {
    for (int j = 0; j < f.no; ++j)
        for (unsigned m = 0; m < (1u << f.ni); ++m)
            if (f.at(j, m) == '0' && covers(t, f.ni, f.no, j, m)) return true;
    return false;
}

void judge(const Truth& f, const std::vector<Term>& ts, bool single, const std::string& what) {
    const unsigned pts = 1u << f.ni;
    // Equal wherever the function cares.
    for (int j = 0; j < f.no; ++j)
        for (unsigned m = 0; m < pts; ++m) {
            bool cov = false;
            for (const Term& t : ts) cov = cov || covers(t, f.ni, f.no, j, m);
            const char want = f.at(j, m);
            if (want == '1') {
                ASSERT_TRUE(cov) << what << ": output " << j << " point " << m << " lost";
            }
            if (want == '0') {
                ASSERT_FALSE(cov) << what << ": output " << j << " point " << m << " added";
            }
        }
    for (std::size_t k = 0; k < ts.size(); ++k) {
        const Term& t = ts[k];
        if (single) {
            int outs = 0;
            for (char ch : t.out) outs += ch == '1';
            EXPECT_EQ(outs, 1) << what << ": a term feeds several outputs in single-output mode";
        }
        // Prime: no literal can be dropped and (shared terms) no output added.
        for (int p = 0; p < f.ni; ++p) {
            if (t.in[static_cast<std::size_t>(p)] == '-') continue;
            Term r = t;
            r.in[static_cast<std::size_t>(p)] = '-';
            EXPECT_TRUE(hits_zero(r, f)) << what << ": term " << t.in << ' ' << t.out << " is not prime";
        }
        if (!single)
            for (int q = 0; q < f.no; ++q) {
                if (t.out[static_cast<std::size_t>(q)] == '1') continue;
                Term r = t;
                r.out[static_cast<std::size_t>(q)] = '1';
                EXPECT_TRUE(hits_zero(r, f)) << what << ": term " << t.in << ' ' << t.out
                                             << " could feed one more output";
            }
        // Irredundant: some ON point is covered by this term alone.
        bool needed = false;
        for (int j = 0; j < f.no && !needed; ++j)
            for (unsigned m = 0; m < pts && !needed; ++m) {
                if (f.at(j, m) != '1' || !covers(t, f.ni, f.no, j, m)) continue;
                bool other = false;
                for (std::size_t o = 0; o < ts.size() && !other; ++o)
                    other = o != k && covers(ts[o], f.ni, f.no, j, m);
                needed = !other;
            }
        EXPECT_TRUE(needed) << what << ": term " << t.in << ' ' << t.out << " is redundant";
    }
}

void run_case(const Case& c, unsigned seed, const extmin::Options& opt, long* terms = nullptr) {
    std::mt19937 rng(seed);
    const std::string text = et::random_pla(rng, c.ni, c.no, c.type, c.p_one, c.p_dc);
    const std::string what = std::string("seed ") + std::to_string(seed) + " type " + c.type +
                             (opt.single ? " -s" : "") + (opt.exact ? " -e" : "") +
                             (opt.loop_only ? " (loop only)" : "") + (opt.without_offset ? " (no OFF-set)" : "");
    const Truth f = et::truth_of(text, c.ni, c.no);
    extmin::Pla p;
    std::string err;
    ASSERT_TRUE(extmin::pla_parse(text, "random.pla", p, err)) << err;
    extmin::Stats st;
    extmin::Solution s;
    ASSERT_TRUE(extmin::minimize_pla(p, opt, st, s, err)) << err;
    const std::vector<Term> ts = result_terms(s);
    judge(f, ts, opt.single, what);
    if (terms) *terms = static_cast<long>(ts.size());
    extmin::solution_free(s);
    extmin::pla_free(p);
}

const Case kCases[] = {
    {4, 1, "f", 0.5, 0.0},   {5, 3, "fd", 0.4, 0.2}, {6, 2, "fd", 0.3, 0.3}, {6, 4, "fr", 0.3, 0.3},
    {7, 3, "fd", 0.45, 0.1}, {8, 2, "f", 0.5, 0.0},  {7, 5, "fr", 0.2, 0.5}, {5, 6, "fd", 0.3, 0.1},
};

TEST(ExtminMinimize, HeuristicResultIsEqualPrimeAndIrredundant) {
    extmin::Options opt;
    for (unsigned seed = 1; seed <= 6; ++seed)
        for (const Case& c : kCases) run_case(c, seed * 7919u + static_cast<unsigned>(c.ni * 10 + c.no), opt);
}

// Small functions get every prime listed; the ways a large function goes
// (the loop of reduce, expand and irredundant, with and without an OFF-set)
// must give results as sound.
TEST(ExtminMinimize, LoopWithAndWithoutOffSetIsEqualPrimeAndIrredundant) {
    extmin::Options loop, no_off, no_off_single;
    loop.loop_only = true;
    no_off.without_offset = true;
    no_off_single.without_offset = true;
    no_off_single.single = true;
    for (unsigned seed = 1; seed <= 3; ++seed)
        for (const Case& c : kCases)
            for (const extmin::Options* opt : {&loop, &no_off, &no_off_single})
                run_case(c, seed * 6007u + static_cast<unsigned>(c.ni * 10 + c.no), *opt);
}

TEST(ExtminMinimize, SingleOutputModeSharesNoTerm) {
    extmin::Options opt;
    opt.single = true;
    for (unsigned seed = 1; seed <= 4; ++seed)
        for (const Case& c : kCases) run_case(c, seed * 104729u + static_cast<unsigned>(c.ni), opt);
}

TEST(ExtminMinimize, ExactModeIsNeverWorseThanTheHeuristic) {
    extmin::Options heur, ex;
    ex.exact = true;
    for (unsigned seed = 1; seed <= 4; ++seed)
        for (const Case& c : kCases) {
            if (c.ni > 6) continue;
            const unsigned s = seed * 31337u + static_cast<unsigned>(c.no);
            long h = 0, e = 0;
            run_case(c, s, heur, &h);
            run_case(c, s, ex, &e);
            EXPECT_LE(e, h) << "seed " << s;
        }
}

// The fewest terms of any cover, by brute force: every input cube with
// every output it may feed (in single-output mode one output a term), and
// a search of covers of growing size.
struct BruteCover {
    std::vector<std::vector<int>> covers;  // for each candidate, the ON points it holds
    std::vector<std::vector<int>> by_point;
    int npoints = 0;
    std::size_t largest = 0;  // points of the largest candidate

    BruteCover(const Truth& f, bool single) {
        std::vector<int> id(f.val.size(), -1);
        for (std::size_t k = 0; k < f.val.size(); ++k)
            if (f.val[k] == '1') id[k] = npoints++;
        by_point.resize(static_cast<std::size_t>(npoints));
        int cubes = 1;
        for (int x = 0; x < f.ni; ++x) cubes *= 3;
        for (int code = 0; code < cubes; ++code) {
            // Input x is 0, 1 or free by the digits of code in base 3.
            std::vector<unsigned> pts;
            for (unsigned m = 0; m < (1u << f.ni); ++m) {
                bool in = true;
                for (int x = 0, c = code; x < f.ni; ++x, c /= 3)
                    if (c % 3 < 2 && ((m >> x) & 1u) != static_cast<unsigned>(c % 3)) in = false;
                if (in) pts.push_back(m);
            }
            std::vector<int> outs;
            for (int j = 0; j < f.no; ++j) {
                bool ok = true;
                for (unsigned m : pts) ok = ok && f.at(j, m) != '0';
                if (ok) outs.push_back(j);
            }
            auto add = [&](const std::vector<int>& js) {
                std::vector<int> held;
                for (int j : js)
                    for (unsigned m : pts) {
                        const int k = id[(static_cast<std::size_t>(j) << f.ni) | m];
                        if (k >= 0) held.push_back(k);
                    }
                if (held.empty()) return;
                for (int k : held) by_point[static_cast<std::size_t>(k)].push_back(static_cast<int>(covers.size()));
                largest = std::max(largest, held.size());
                covers.push_back(held);
            };
            if (single)
                for (int j : outs) add({j});
            else
                add(outs);
        }
    }
    // Can `left` more candidates cover every point not yet in `held`?
    bool search(std::vector<int>& held, int left) const {
        int pick = -1, open = 0;
        for (int k = 0; k < npoints; ++k)
            if (!held[static_cast<std::size_t>(k)]) {
                ++open;
                if (pick < 0 || by_point[static_cast<std::size_t>(k)].size() < by_point[static_cast<std::size_t>(pick)].size())
                    pick = k;
            }
        if (pick < 0) return true;
        if (left == 0 || static_cast<std::size_t>(open) > static_cast<std::size_t>(left) * largest) return false;
        for (int cand : by_point[static_cast<std::size_t>(pick)]) {
            for (int k : covers[static_cast<std::size_t>(cand)]) ++held[static_cast<std::size_t>(k)];
            const bool ok = search(held, left - 1);
            for (int k : covers[static_cast<std::size_t>(cand)]) --held[static_cast<std::size_t>(k)];
            if (ok) return true;
        }
        return false;
    }
    int minimum() const {
        std::vector<int> held(static_cast<std::size_t>(npoints), 0);
        int n = 0;
        while (!search(held, n)) ++n;
        return n;
    }
};

// The exact mode's lower bound is never above the brute-force minimum, and
// a result it calls a minimum has exactly that many terms.
TEST(ExtminMinimize, ExactModesLowerBoundAndMinimumHoldAgainstBruteForce) {
    const Case cases[] = {{4, 2, "fd", 0.4, 0.2}, {5, 1, "f", 0.5, 0.0}, {4, 2, "fr", 0.3, 0.3},
                          {4, 3, "fd", 0.35, 0.15}, {5, 1, "fd", 0.3, 0.2}};
    int proven = 0, bounded = 0;
    for (bool single : {false, true})
        for (unsigned seed = 1; seed <= 6; ++seed)
            for (const Case& c : cases) {
                std::mt19937 rng(seed * 977u + static_cast<unsigned>(c.ni * 10 + c.no));
                const std::string text = et::random_pla(rng, c.ni, c.no, c.type, c.p_one, c.p_dc);
                const Truth f = et::truth_of(text, c.ni, c.no);
                const int least = BruteCover(f, single).minimum();
                extmin::Pla p;
                std::string err;
                ASSERT_TRUE(extmin::pla_parse(text, "random.pla", p, err)) << err;
                extmin::Options opt;
                opt.exact = true;
                opt.single = single;
                extmin::Stats st;
                extmin::Solution s;
                ASSERT_TRUE(extmin::minimize_pla(p, opt, st, s, err)) << err;
                const long got = logic::list_count(s.f);
                EXPECT_GE(got, least) << text;
                EXPECT_GE(st.lower_bound, 0);
                EXPECT_LE(st.lower_bound, least) << (single ? "-s\n" : "") << text;
                if (st.proven) {
                    EXPECT_EQ(got, least) << text;
                }
                proven += st.proven;
                bounded += st.lower_bound == least;
                extmin::solution_free(s);
                extmin::pla_free(p);
            }
    // The bound is of use: on functions this small it mostly reaches the
    // minimum.
    EXPECT_GT(bounded, 30);
    EXPECT_GT(proven, 30);
}

// A known minimum: the cyclic function of three variables needs three
// terms, and two outputs with the same function share all of them.
TEST(ExtminMinimize, SharedTermsFeedEveryOutputThatNeedsThem) {
    const std::string text = ".i 3\n.o 2\n.type f\n01- 11\n-01 11\n1-0 11\n.e\n";
    extmin::Pla p;
    std::string err;
    ASSERT_TRUE(extmin::pla_parse(text, "cyc.pla", p, err)) << err;
    extmin::Options opt;
    extmin::Stats st;
    extmin::Solution s;
    ASSERT_TRUE(extmin::minimize_pla(p, opt, st, s, err));
    EXPECT_EQ(logic::list_count(s.f), 3);
    extmin::solution_free(s);
    opt.single = true;
    ASSERT_TRUE(extmin::minimize_pla(p, opt, st, s, err));
    EXPECT_EQ(logic::list_count(s.f), 6);
    extmin::solution_free(s);
    extmin::pla_free(p);
}

}  // namespace
