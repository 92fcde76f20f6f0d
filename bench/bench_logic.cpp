// Speed of the Boolean function engine: complement, product and sort, each
// with one word per cube half (24 variables in word 0) and with three words
// (the same 24 variables spread 8 to a word). Fixed seeds throughout.
#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include "base/run.h"
#include "logic/bf.h"
#include "logic/sharp.h"

namespace {

using logic::Block;
using logic::BF;
using logic::Word;

// Call this before building any list: cubes are laid out nwords words apart, so a list made at one
// width cannot be read at another. bf_init runs once per process, with nwords at 128, and each
// benchmark then narrows the width to its own.
void engine_ready(int w) {
    static bool initialised = false;
    if (!initialised) {
        logic::nwords = 128;
        logic::bf_init();
        initialised = true;
    }
    base::pass_no = 2;
    logic::nwords = w;
    // Keeps cubes times words within 128: w = 1 gives 128 cubes a block, w = 3 gives 42 (126
    // words).
    logic::cubes_per_block = 128 / w;
}

// Variable numbers of the 24 variables at width w.
std::vector<int> variables(int w) {
    std::vector<int> v;
    // At width 3, k = 9 becomes 1 * 32 + 1 = 33, which is bit 1 of word 1. Any width other than 1
    // gets this three-word layout.
    for (int k = 0; k < 24; ++k) v.push_back(w == 1 ? k : (k / 8) * 32 + k % 8);
    return v;
}

// A random list of n cubes; each variable appears with probability p.
Block* random_list(std::mt19937& rng, int w, int n, double p) {
    // The order of the variables, and so of the random draws, is the same at both widths: one seed
    // gives the same cubes, only placed in other words.
    const std::vector<int> vars = variables(w);
    std::bernoulli_distribution take(p);
    std::bernoulli_distribution pos(0.5);
    Block* head = logic::block_new();
    Block* tail = head;
    std::vector<Word> value(w), care(w);
    for (int i = 0; i < n; ++i) {
        std::fill(value.begin(), value.end(), 0);
        std::fill(care.begin(), care.end(), 0);
        for (int v : vars) {
            // A variable not taken keeps both bits 0, so value never has a bit set that care
            // lacks.
            if (!take(rng)) continue;
            const Word bit = Word{1} << (v % 32);
            care[v / 32] |= bit;
            if (pos(rng)) value[v / 32] |= bit;
        }
        // The returned block is where the next cube goes; head stays behind as the start of the
        // list for the caller, who then owns it.
        tail = logic::list_add_cube(tail, value.data(), care.data());
    }
    return head;
}

BF* random_function(std::mt19937& rng, int w, int n, double p) {
    BF* h = logic::bf_new();
    h->list = random_list(rng, w, n, p);
    return h;
}

void BM_Complement200(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    engine_ready(w);
    std::mt19937 rng(20240601);
    BF* f = random_function(rng, w, 200, 0.25);
    long cubes = 0;
    for (auto _ : state) {
        // A fresh complement every time: bf_not caches its answer.
        BF* c = logic::bf_not(f);
        cubes = logic::list_count(c->list);
        benchmark::DoNotOptimize(c->list);
        logic::bf_release(c);
        // The cached list goes and its pointer is cleared, so that the next bf_not has to compute
        // again and does not meet freed memory. This cleanup falls within the measured time.
        logic::list_free(f->complement->list);
        f->complement->list = nullptr;
    }
    state.counters["result_cubes"] = static_cast<double>(cubes);
    logic::bf_release(f);
}

void BM_And300x300(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    engine_ready(w);
    std::mt19937 rng(77);
    // Both operands come from one generator in sequence, so they are different functions, giving
    // 300 * 300 = 90000 cube pairs.
    BF* a = random_function(rng, w, 300, 0.2);
    BF* b = random_function(rng, w, 300, 0.2);
    long cubes = 0;
    for (auto _ : state) {
        BF* r = logic::bf_and(a, b);
        cubes = logic::list_count(r->list);
        logic::bf_release(r);
    }
    state.counters["result_cubes"] = static_cast<double>(cubes);
    logic::bf_release(a);
    logic::bf_release(b);
}

void BM_Sort20000(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    engine_ready(w);
    std::mt19937 rng(4242);
    Block* unsorted = random_list(rng, w, 20000, 0.3);
    long cubes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BF* h = logic::bf_new();
        // Sorting works on a fresh copy, since a second round on the same list would measure input
        // already in order. Copying, counting and releasing happen with the clock stopped.
        h->list = logic::list_copy(unsorted);
        state.ResumeTiming();
        logic::bf_sort(h);
        state.PauseTiming();
        cubes = logic::list_count(h->list);
        logic::bf_release(h);
        state.ResumeTiming();
    }
    state.counters["result_cubes"] = static_cast<double>(cubes);
    logic::list_free(unsorted);
}

}  // namespace

// The argument reaches the benchmark as state.range(0), the words per cube half; 1 and 3 are the
// widths that variables() lays out.
BENCHMARK(BM_Complement200)->ArgName("nwords")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_And300x300)->ArgName("nwords")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort20000)->ArgName("nwords")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
