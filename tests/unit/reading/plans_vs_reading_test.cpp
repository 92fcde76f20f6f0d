// Whole runs of generated loop programs, once with plans and once reading
// every statement and expression from the text: standard output, standard
// error and the exit status are the same byte for byte.  The programs mix
// integer and Boolean assignments (=, := and <=), nested .if, if (on an
// integer or a Boolean condition) and blocks, array elements, prints and
// loops of zero to six rounds; some stop at an error in a later round, some
// run under the trace.
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "child_run.h"
#include "interp/plan.h"

namespace {

// A random program: declarations, a loop and prints of every variable.
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    std::string program() {
        std::string body;
        for (int n = pick(1, 5); n > 0; --n) body += "    " + statement(0) + "\n";
        std::string loop;
        if (chance(0.5)) {
            loop = "for (i = 0, " + std::to_string(pick(0, 5)) + ") {\n" + body + "}\n";
        } else {
            loop = "i = 0;\nwhile (i < " + std::to_string(pick(0, 6)) + ") {\n" + body +
                   "    i = i + 1;\n}\n";
        }
        return "inp a, b, c;\nbool x, y, z, w;\nint i, k, m, n, arr[4];\nk = " +
               std::to_string(pick(0, 9)) + "; m = " + std::to_string(pick(1, 9)) + ";\n" + loop +
               "print(x); print(y); print(z); print(w); print(k); print(m); print(n);\nend;\n";
    }

private:
    std::mt19937 rng_;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    template <std::size_t N>
    const char* one_of(const char* const (&items)[N]) {
        return items[pick(0, static_cast<int>(N) - 1)];
    }

    std::string int_expr(int depth) {
        static const char* const leaves[] = {"i", "k", "m", "n", "0", "1", "3", "7", "12", "31"};
        static const char* const ops[] = {"+", "-", "*", "/", "&", "|", "^", "<<", ">>",
                                          "<", ">", "<=", ">=", "==", "!="};
        static const char* const prefixes[] = {"-", "~", "!"};
        static const char* const indexes[] = {"0", "1", "i & 3", "k & 3"};
        const int r = pick(0, 99);
        if (depth > 3 || r < 30) return one_of(leaves);
        if (r < 40) return "(" + int_expr(depth + 1) + ")";
        if (r < 45) return one_of(prefixes) + int_expr(depth + 1);
        if (r < 50) return std::string("arr[") + one_of(indexes) + "]";
        return int_expr(depth + 1) + " " + one_of(ops) + " " + int_expr(depth + 1);
    }

    std::string bool_expr(int depth) {
        static const char* const leaves[] = {"x", "y", "z", "w", "a", "b", "c", "0", "1"};
        static const char* const ops[] = {"&", "|", "^", "==", "!="};
        const int r = pick(0, 99);
        if (depth > 3 || r < 35) return one_of(leaves);
        if (r < 45) return "(" + bool_expr(depth + 1) + ")";
        if (r < 55) return (chance(0.5) ? "!" : "~") + bool_expr(depth + 1);
        return bool_expr(depth + 1) + " " + one_of(ops) + " " + bool_expr(depth + 1);
    }

    std::string statement(int depth) {
        static const char* const int_targets[] = {"k", "m", "n"};
        static const char* const bool_targets[] = {"x", "y", "z", "w"};
        static const char* const printed[] = {"k", "m", "x", "y"};
        static const char* const assigns[] = {"=", ":=", "<="};
        static const char* const elements[] = {"0", "1", "i & 3"};
        const int r = pick(0, 99);
        if (depth < 3 && r < 15) {
            std::string s = ".if (" + bool_expr(0) + ") " + statement(depth + 1);
            return chance(0.5) ? s + " .else " + statement(depth + 1) : s;
        }
        if (depth < 3 && r < 25) {
            // An if takes an integer or a Boolean condition.
            std::string s = "if (" + (chance(0.7) ? int_expr(0) : bool_expr(0)) + ") " +
                            statement(depth + 1);
            return chance(0.5) ? s + " else " + statement(depth + 1) : s;
        }
        if (depth < 3 && r < 35) {
            std::string s = "{";
            for (int n = pick(0, 3); n > 0; --n) s += " " + statement(depth + 1);
            return s + " }";
        }
        if (r < 37) return std::string("print(") + one_of(printed) + ");";
        if (r < 39) return std::string("arr[") + one_of(elements) + "] = " + int_expr(0) + ";";
        if (r < 65) return std::string(one_of(int_targets)) + " = " + int_expr(0) + ";";
        return std::string(one_of(bool_targets)) + " " + one_of(assigns) + " " + bool_expr(0) + ";";
    }
};

struct Outcome {
    std::string out, err;
    int status;
};

class ReadingTest : public ChildRunTest {
protected:
    // Runs zarb on design.src, with or without plans.
    static Outcome run(bool plans, bool trace) {
        std::vector<std::string> args = {"zarb", "design.src"};
        if (trace) args.push_back("-T");
        void (*without_plans)() = [] { interp::plans_enabled = false; };
        int status = run_child(args, plans ? nullptr : without_plans);
        return {read("stdout.txt"), read("stderr.txt"), status};
    }
};

TEST_F(ReadingTest, GeneratedLoopsRunAlikeWithAndWithoutPlans) {
    int ended_by_error = 0, clean = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        const std::string program = Generator(seed).program();
        std::ofstream("design.src") << program;
        const bool trace = seed % 5 == 0;
        const Outcome planned = run(true, trace);
        const Outcome read = run(false, trace);
        ASSERT_EQ(planned.status, read.status) << program;
        ASSERT_EQ(planned.out, read.out) << program;
        ASSERT_EQ(planned.err, read.err) << program;
        ASSERT_NE(planned.status, -1) << program;
        (planned.status == 2 ? ended_by_error : clean) += 1;
    }
    // The programs reach both ends of a run.
    EXPECT_GT(clean, 50);
    EXPECT_GT(ended_by_error, 10);
}

// A variable assigned to itself, plain and under a condition, right after
// it took a value of its own: the value it is given is the one it has, not
// what the assignment leaves of it.
TEST_F(ReadingTest, VariablesAssignedToThemselvesInALoop) {
    std::ofstream("design.src") << "inp a, b;\nbool x, y;\nint i;\n"
                                   "for (i = 0, 3) { x = a & b; x = x; .if (a) y = y; y = x | b; y = y; }\n"
                                   "print(x); print(y);\nend;\n";
    const Outcome planned = run(true, false);
    const Outcome read = run(false, false);
    EXPECT_EQ(planned.status, 0);
    EXPECT_EQ(planned.out, "x = a & b ;\ny = a & b |\n    b ;\n\n");
    EXPECT_EQ(planned.out, read.out);
    EXPECT_EQ(planned.err, read.err);
}

// A function whose loop assigns Booleans under .if, called from a loop
// with different arguments: every call has scopes of its own, so the plans
// inside the function are made again at each call, in the places they had.
TEST_F(ReadingTest, BooleanLoopsOfAFunctionCalledFromALoop) {
    std::ofstream("design.src")
        << "inp a, b, c;\nbool x, y;\n"
           "bool f(p, q) bool p, q; { bool r; int k; for (k = 1, 3) { .if (p) r = q; .else r = !q; "
           "r = r & p | q; } return r; }\n"
           "int i;\nfor (i = 0, 3) { x = f(a, b); .if (c) y = f(x, a); .else y = x != b; }\n"
           "print(x); print(y);\nend;\n";
    const Outcome planned = run(true, false);
    const Outcome read = run(false, false);
    // The function's loop overrides r five times a call: 40 warnings over
    // the 8 calls, before the equations.
    EXPECT_EQ(planned.status, 1);
    std::size_t warnings = 0;
    for (std::size_t at = 0; (at = planned.out.find("new value overrides old value", at)) !=
                             std::string::npos;
         ++at)
        ++warnings;
    EXPECT_EQ(warnings, 40u);
    EXPECT_TRUE(planned.out.ends_with("x = a & b |\n    b ;\ny = a & b & c |\n    a & c ;\n\n"))
        << planned.out;
    EXPECT_EQ(planned.out, read.out);
    EXPECT_EQ(planned.err, read.err);
}

}  // namespace
