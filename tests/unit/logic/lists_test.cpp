// Cube lists: blocks and their capacity, copy, append, count, the cube
// order and sorting, and the counting allocator.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include "logic/bf.h"
#include "base/mem.h"
#include "logic/test_support.h"

namespace lt {
namespace {

using ListTest = EngineTest;

// Up to 256 distinct cubes over eight variables spread across all W words:
// cube i holds every one of them, with the polarities of the bits of i.
CubeSet distinct_cubes(int n) {
    // Each word holds 32 variables, so the cubes depend on the current width and set_width has to
    // run before this helper.
    const int vars = logic::nwords * 32;
    CubeSet s;
    for (int i = 0; i < n; ++i) {
        Cube c = cube({});
        for (int k = 0; k < 8; ++k) {
            // Eight evenly spaced variables. For W=3 there are 96, so v runs 0, 12, 24, 36, 48,
            // 60, 72, 84. The variable count is a multiple of 32, so the division by 8 is exact
            // and no two k share a variable.
            const int v = k * vars / 8;
            const Cube lit = cube({Lit{v, ((i >> k) & 1) != 0}});
            // The one-literal cubes have no variable in common, so a plain OR joins them; two
            // literals of one variable could not be merged this way.
            for (int w = 0; w < logic::nwords; ++w) {
                c.value[w] |= lit.value[w];
                c.care[w] |= lit.care[w];
            }
        }
        s.push_back(c);
    }
    return s;
}

// A value or care area holds 128 words, so a block takes 128 / W cubes, rounded down: 128 for W=1,
// 42 for W=3, and a single cube from W=65 on.
TEST_F(ListTest, BlockCapacityFollowsTheWordCount) {
    struct Case {
        int w;
        int per_block;
        int cubes;
        // Expected number of cubes in each block, in chain order; the sum equals cubes.
        std::vector<int> counts;
    };
    const Case cases[] = {
        {1, 128, 129, {128, 1}},
        {3, 42, 43, {42, 1}},   // two words of each area are left over
        {3, 42, 84, {42, 42}},
        {65, 1, 3, {1, 1, 1}},  // more than 2048 variables
        {128, 1, 2, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("W=" + std::to_string(c.w));
        // The width comes first, because the capacity, the generated cubes and the blocks built
        // below all depend on it.
        set_width(c.w);
        EXPECT_EQ(logic::cubes_per_block, c.per_block);
        const CubeSet s = distinct_cubes(c.cubes);
        // Built one cube at a time through the append helper.
        Block* head = logic::block_new();
        Block* tail = head;
        // list_add_cube returns the block that now ends the chain. Feeding it back as tail avoids
        // a walk from the head for each cube, and the list_last check below confirms it is still
        // the end.
        for (const Cube& k : s) tail = logic::list_add_cube(tail, k.value.data(), k.care.data());
        EXPECT_EQ(block_counts(head), c.counts);
        EXPECT_EQ(read_list(head), s);
        EXPECT_EQ(logic::list_count(head), c.cubes);
        EXPECT_EQ(logic::list_last(head), tail);
        // First, middle and last cube. With 129 cubes these are 0, 64 and 128, and the last one
        // sits in the second block, so list_cube has to step across the chain.
        for (int k : {0, c.cubes / 2, c.cubes - 1}) {
            const logic::CubeRef r = logic::list_cube(head, k);
            // off counts words, not cubes: it is the index of the cube's first word in both areas,
            // so its last word is at off + W - 1.
            EXPECT_EQ(r.blk->value[r.off], s[k].value[0]);
            EXPECT_EQ(r.blk->care[r.off + c.w - 1], s[k].care[c.w - 1]);
        }
        logic::list_free(head);
    }
}

// At W=3 a block holds 42 cubes. The target's one block has 40, so the first two source cubes fill
// it and the other 48 go to new blocks as 42 and 6. The source's own split into 42 and 8 is not
// carried over.
TEST_F(ListTest, AppendFillsTheLastBlockBeforeChaining) {
    set_width(3);
    const CubeSet all = distinct_cubes(90);
    const CubeSet first(all.begin(), all.begin() + 40);
    const CubeSet second(all.begin() + 40, all.end());
    Block* target = make_list(first);
    Block* source = make_list(second);  // blocks of 42 and 8
    logic::list_append(target, source);
    EXPECT_EQ(block_counts(target), (std::vector<int>{42, 42, 6}));
    EXPECT_EQ(read_list(target), all);
    // Append copies cubes and does not link the source's blocks into the target. The source
    // therefore keeps its cubes and its block layout, and each list is freed on its own at the
    // end.
    EXPECT_EQ(read_list(source), second);
    EXPECT_EQ(block_counts(source), (std::vector<int>{42, 8}));

    // Both empty cases: appending nothing leaves the target's cubes as they were, and appending to
    // an empty list gives the source's cubes.
    Block* empty = logic::block_new();
    logic::list_append(target, empty);
    EXPECT_EQ(read_list(target), all);
    logic::list_append(empty, source);
    EXPECT_EQ(read_list(empty), second);
    for (Block* l : {target, source, empty}) logic::list_free(l);
}

// Fifty cubes at W=3 make blocks of 42 and 8, so the checks cover the chained block as well as the
// head.
TEST_F(ListTest, CopyIsBlockForBlockAndIndependent) {
    set_width(3);
    const CubeSet s = distinct_cubes(50);
    Block* l = make_list(s);
    // 42 cubes of three words use words 0 to 125, which makes 126 the first leftover word. Finding
    // the mark in the copy shows that whole blocks are copied, not just the cubes counted in them.
    l->value[126] = 0xABCDu;  // a word past the last cube slot of the block
    Block* c = logic::list_copy(l);
    EXPECT_NE(c, l);
    EXPECT_NE(c->next, l->next);
    EXPECT_EQ(block_counts(c), block_counts(l));
    EXPECT_EQ(read_list(c), s);
    EXPECT_EQ(c->value[126], 0xABCDu);
    // Changing a bit in the copy must not show in the original, which would happen if the two
    // shared storage.
    c->care[0] ^= 1u;
    EXPECT_EQ(read_list(l), s);
    logic::list_free(c);
    logic::list_free(l);

    // The copy of an empty list is again one block with count 0, not null.
    Block* e = logic::block_new();
    Block* ce = logic::list_copy(e);
    EXPECT_EQ(block_counts(ce), (std::vector<int>{0}));
    logic::list_free(e);
    logic::list_free(ce);
}

// At W=65 each cube needs a block of its own, so five cubes make a chain of five and the counter
// must move by five both ways.
TEST_F(ListTest, FreeingCountsEveryBlockOfTheChain) {
    set_width(65);
    // The test compares against this starting figure, because the fixture's own lists may already
    // be counted.
    const long before = logic::live_blocks;
    Block* l = make_list(distinct_cubes(5));
    EXPECT_EQ(logic::live_blocks, before + 5);
    logic::list_free(l);
    EXPECT_EQ(logic::live_blocks, before);
    // Null is a valid argument and leaves the counter alone.
    logic::list_free(nullptr);
    EXPECT_EQ(logic::live_blocks, before);
}

TEST_F(ListTest, CubeCompareOrdersCareThenValueFromTheHighestWordDown) {
    set_width(2);
    struct Case {
        Cube a;
        Cube b;
        // -1 when a sorts before b, 1 when it sorts after, 0 when they are equal. Larger words
        // come first, so -1 means that a is the larger one.
        int want;
    };
    const Case cases[] = {
        {cube({P(0)}), cube({P(0)}), 0},
        {cube({P(33)}), cube({P(0), P(1), P(2)}), -1},  // word 1 decides first
        {cube({P(0)}), cube({P(31)}), 1},               // unsigned: bit 31 is largest
        {cube({P(31)}), cube({N(31)}), -1},              // same care: larger value first
        {cube({N(4), P(32)}), cube({P(4), N(32)}), -1},  // value word 1 before word 0
        {cube({P(1)}), cube({P(1), P(2)}), 1},
        {cube({}), cube({N(0)}), 1},
    };
    for (const Case& c : cases) {
        Block* l = make_list({c.a, c.b});
        // The second member is a word offset. At W=2 the second cube of the block starts at word
        // 2.
        EXPECT_EQ(logic::cube_compare({l, 0}, {l, 2}), c.want);
        // Swapping the arguments must flip the sign, and 0 stays 0; a sort relies on the two
        // answers agreeing.
        EXPECT_EQ(logic::cube_compare({l, 2}, {l, 0}), -c.want);
        logic::list_free(l);
    }
}

using SortTest = EngineTest;

// Only exact repeats are dropped. xy lies inside x, yet both stay, and xy comes first because its
// care word has bits 1 and 5 set (34) against bit 1 alone (2).
TEST_F(SortTest, ExactDuplicatesGoContainedCubesStay) {
    struct Case {
        const char* name;
        int w;
        CubeSet in;
        CubeSet out;
    };
    set_width(1);
    const Cube x = cube({P(1)}), nx = cube({N(1)}), y = cube({P(5)}), xy = cube({P(1), P(5)});
    std::vector<Case> cases = {
        {"x+x+y", 1, {x, x, y}, {y, x}},
        {"x+xy", 1, {x, xy}, {xy, x}},
        {"larger value first", 1, {nx, x, nx}, {x, nx}},
        {"higher variables first", 1, {x, y, xy, nx, y}, {xy, y, x, nx}},
    };
    // The width changes before these cubes are built, since variables 40 and 70 lie in words 1 and
    // 2.
    set_width(3);
    const Cube a = cube({P(0)}), b = cube({P(40)}), c = cube({N(70)}), d = cube({P(0), N(70)});
    // c and d tie on care word 2 and on word 1, and d wins on word 0. b follows with a bit in word
    // 1, and a has only word 0.
    cases.push_back({"three words", 3, {a, b, c, d, b, a}, {d, c, b, a}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases mix widths, so each one sets its own again before its list is built.
        set_width(k.w);
        BF* h = make_bf(k.in);
        logic::bf_sort(h);
        EXPECT_EQ(read_list(h->list), k.out);
        EXPECT_TRUE(h->flags & logic::BF_SORTED);
        logic::bf_release(h);
    }
}

// With one cube there is nothing to order: the list pointer stays and the flag is all that
// changes.
TEST_F(SortTest, OneCubeOnlySetsTheFlagAndASortedListIsLeftAlone) {
    BF* h = make_bf({cube({P(0)})});
    Block* l = h->list;
    logic::bf_sort(h);
    EXPECT_EQ(h->list, l);
    EXPECT_EQ(h->flags, logic::BF_SORTED);
    logic::bf_release(h);

    BF* s = make_bf({cube({P(0)}), cube({P(3)})});
    // The flag is set by hand on a list that is out of order, since P(3) would sort before P(0).
    // The order surviving the call shows that bf_sort goes by the flag and does not look at the
    // cubes.
    s->flags = logic::BF_SORTED;
    l = s->list;
    logic::bf_sort(s);
    EXPECT_EQ(s->list, l);
    EXPECT_EQ(read_list(s->list), (CubeSet{cube({P(0)}), cube({P(3)})}));
    logic::bf_release(s);
}

// 130 cubes start out in blocks of 42, 42, 42 and 4. Dropping the 30 repeats leaves 100, packed as
// 42, 42 and 16.
TEST_F(SortTest, SortsInPlaceAcrossBlocks) {
    set_width(3);
    CubeSet in = distinct_cubes(100);
    const CubeSet dup = in;
    in.insert(in.end(), dup.begin(), dup.begin() + 30);
    BF* h = make_bf(in);
    BF* holder = logic::bf_addref(h);
    logic::bf_sort(h);
    // Another holder of the same handle sees the sorted list.
    const CubeSet out = read_list(holder->list);
    // Fatal on a mismatch, because the loop below indexes exactly 100 cubes.
    ASSERT_EQ(out.size(), 100u);
    Block* l = holder->list;
    // Strictly -1 for each pair of neighbours rules out a leftover repeat, which would give 0, as
    // well as a wrong order.
    for (int k = 0; k + 1 < 100; ++k)
        EXPECT_EQ(logic::cube_compare(logic::list_cube(l, k), logic::list_cube(l, k + 1)), -1) << k;
    EXPECT_EQ(block_counts(l), (std::vector<int>{42, 42, 16}));
    // One release for the reference from make_bf and one for the one from bf_addref.
    logic::bf_release(holder);
    logic::bf_release(h);
}

// Variable 2048 is bit 0 of word 64, the highest word at this width, so P(2048) sorts before P(0)
// although each cube fills a block of its own.
TEST_F(SortTest, OneCubePerBlockStillSortsAndIsNotMinimal) {
    set_width(65);
    BF* x = make_bf({cube({P(0)})});
    BF* f = make_bf({cube({P(0)}), cube({P(2048)})});
    logic::bf_sort(f);
    EXPECT_EQ(read_list(f->list), (CubeSet{cube({P(2048)}), cube({P(0)})}));
    EXPECT_EQ(block_counts(f->list), (std::vector<int>{1, 1}));

    // Two cubes in two blocks: neither product nor difference is minimal.
    BF* g = make_bf({cube({P(1)}), cube({N(2048)})});
    BF* both = logic::bf_and(x, g);
    EXPECT_EQ(read_list(both->list), (CubeSet{cube({P(0), P(1)}), cube({P(0), N(2048)})}));
    EXPECT_EQ(both->flags, 0u);
    BF* cut = make_bf({cube({P(1), P(2048)})});
    // Cutting x1.x2048 out of x0 splits on the lower variable first: x0 without x1, then x0 with
    // x1 but without x2048.
    BF* pieces = logic::bf_and_not(x, cut);
    EXPECT_EQ(read_list(pieces->list), (CubeSet{cube({P(0), N(1)}), cube({P(0), P(1), N(2048)})}));
    EXPECT_EQ(pieces->flags, 0u);
    for (BF* h : {x, f, g, both, cut, pieces}) logic::bf_release(h);
}

using MemTest = EngineTest;

// Freeing takes the size again, and the count comes back to its start only when the same sizes are
// passed: 1000 + 24 = 1024 up, then 1024 down.
TEST_F(MemTest, CountsBytesInUseAndThePeak) {
    const long in_use = base::mem_in_use;
    void* p = base::mem_alloc(1000);
    void* q = base::mem_alloc(24);
    EXPECT_EQ(base::mem_in_use, in_use + 1024);
    // Only a lower bound, since earlier work in the same run may have pushed the peak higher.
    // Freeing does not bring it down again.
    EXPECT_GE(base::mem_peak, in_use + 1024);
    base::mem_free(p, 1000);
    base::mem_free(q, 24);
    EXPECT_EQ(base::mem_in_use, in_use);
    EXPECT_GE(base::mem_peak, in_use + 1024);
}

// A file that cannot be opened reads as an empty string, so a missing output file shows up in the
// checks on the text.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// When the heap is exhausted the run ends with a fatal report; a console
// that does not see the diagnostics gets a line of its own first.
TEST(MemDeathTest, ExhaustedHeapEndsTheRun) {
    // In this style the child starts the test program afresh and runs up to the death statement,
    // instead of going on from a fork of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool errors_elsewhere : {true, false}) {
        const std::string path = ::testing::TempDir() + "mem_death_stdout.txt";
        // Clears what an earlier run left, so the checks below cannot read old output if the child
        // never opens the file.
        std::remove(path.c_str());
        // The exit code tells how the child ended: 99 if stdout could not be redirected, 98 if the
        // allocation of 2 to the 62 bytes came back, 2 for the fatal end that is wanted.
        EXPECT_EXIT(
            {
                if (!std::freopen(path.c_str(), "w", stdout)) std::_Exit(99);
                base::error_stream = errors_elsewhere ? stderr : stdout;
                base::mem_alloc(static_cast<std::size_t>(1) << 62);
                std::_Exit(98);
            },
            ::testing::ExitedWithCode(2), "");
        const std::string out = slurp(path);
        const std::string line = "\n** error insufficient memory\n";
        // With diagnostics on stderr, stdout must begin with the extra line; rfind with position 0
        // matches only at the start. With stdout as the error stream, the line must not appear
        // there at all.
        if (errors_elsewhere)
            EXPECT_EQ(out.rfind(line, 0), 0u) << out;
        else
            EXPECT_EQ(out.find(line), std::string::npos) << out;
        std::remove(path.c_str());
    }
}


// Dropping repeats keeps the first of each cube where it stands, across
// blocks, and gives null when there is nothing to drop.
TEST_F(ListTest, UniqueKeepsFirstOccurrencesInOrder) {
    set_width(1);
    const Cube x = cube({P(1)}), nx = cube({N(1)}), y = cube({P(5)}), xy = cube({P(1), P(5)});
    Block* l = make_list({x, y, x, xy, y, nx, x});
    Block* u = logic::list_unique(l);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(read_list(u), (CubeSet{x, y, xy, nx}));
    logic::list_free(u);
    logic::list_free(l);

    Block* plain = make_list({x, y, xy, nx});
    // Null means that there were no repeats and no new list was made, so the caller goes on with
    // its own list and has nothing extra to free.
    EXPECT_EQ(logic::list_unique(plain), nullptr);
    logic::list_free(plain);

    // Long lists over three words, repeats in several blocks.
    set_width(3);
    const CubeSet s = distinct_cubes(100);
    CubeSet twice = s;
    twice.insert(twice.end(), s.begin(), s.begin() + 60);
    // 161 cubes now, in four blocks. s[90] stands at index 10, ahead of its usual place, and the
    // first 60 cubes come again at the end.
    twice.insert(twice.begin() + 10, s[90]);
    Block* big = make_list(twice);
    Block* bu = logic::list_unique(big);
    ASSERT_NE(bu, nullptr);
    CubeSet want = s;
    // Erase before inserting: the other way round, index 90 would hold s[89]. The early copy of
    // s[90] is the one that stays, so the expected list has it at 10 and not at its old place.
    want.erase(want.begin() + 90);
    want.insert(want.begin() + 10, s[90]);
    EXPECT_EQ(read_list(bu), want);
    logic::list_free(bu);
    logic::list_free(big);
    Block* big_plain = make_list(s);
    EXPECT_EQ(logic::list_unique(big_plain), nullptr);
    logic::list_free(big_plain);
}

}  // namespace
}  // namespace lt

#if defined(__SANITIZE_ADDRESS__)
// Let an impossible request fail as the heap would, instead of the sanitizer
// stopping the test program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
