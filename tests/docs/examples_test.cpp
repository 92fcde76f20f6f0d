// Runs every example of the user documentation and compares what the
// programs print with the text of the documentation.
//
// In a document, a fenced block whose info string holds file=NAME is a file
// of the example (```c file=decoder.src); a ```console block holds commands,
// each on a line that starts with "$ ", followed by exactly what the command
// prints (standard output and standard error together).  The files are
// written into a fresh directory and the commands run there with /bin/sh,
// the directory of the built zarb and extmin first on PATH.  A file block
// that follows a console block begins the next example.  A ```c block
// without file= would be an example nobody runs, so it fails the test.
//
// usage: docs_examples BIN_DIR DOC.md...
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "shell.h"

namespace {

std::string bin_dir;
std::vector<std::string> documents;

struct Command {
    int line = 0;          // line of the "$ " line in the document
    std::string text;      // the command after "$ "
    std::string expected;  // the lines after it, each with its newline
};

struct Example {
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::vector<Command> commands;
};

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The value of file=NAME in a fence's info string, or "".
std::string file_name_of(const std::string& info) {
    std::size_t at = info.find("file=");
    if (at == std::string::npos) return "";
    std::size_t end = info.find_first_of(" \t", at);
    return info.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
}

// Reads the examples of one document; problems with the document's own
// form are reported as failures with their line.
std::vector<Example> read_examples(const std::string& doc) {
    std::vector<Example> examples;
    std::vector<std::string> lines = split_lines(docs_test::read_file(doc));
    bool ran = false;  // the current example has had its console block
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("```", 0) != 0) continue;
        std::string info = lines[i].substr(3);
        int open_line = static_cast<int>(i + 1);
        std::vector<std::string> body;
        for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) body.push_back(lines[i]);
        if (i == lines.size()) {
            ADD_FAILURE() << doc << ":" << open_line << ": fenced block is not closed";
            break;
        }
        std::string file = file_name_of(info);
        if (!file.empty()) {
            if (examples.empty() || ran) examples.emplace_back(), ran = false;
            std::string content;
            for (const std::string& l : body) content += l + "\n";
            examples.back().files.emplace_back(file, content);
        } else if (info == "console") {
            if (examples.empty()) examples.emplace_back();
            ran = true;
            for (std::size_t k = 0; k < body.size(); ++k) {
                int line = open_line + 1 + static_cast<int>(k);
                if (body[k].rfind("$ ", 0) == 0) {
                    examples.back().commands.push_back({line, body[k].substr(2), ""});
                } else if (examples.back().commands.empty() ||
                           examples.back().commands.back().line < open_line) {
                    ADD_FAILURE() << doc << ":" << line << ": console output before any \"$ \" command";
                } else {
                    examples.back().commands.back().expected += body[k] + "\n";
                }
            }
        } else if (info == "c") {
            ADD_FAILURE() << doc << ":" << open_line
                          << ": a source block without file=NAME is never run; name its file";
        }
    }
    return examples;
}

void run_example(const std::string& doc, const Example& ex) {
    docs_test::ScratchDir dir;
    ASSERT_TRUE(dir.ok()) << "cannot make a scratch directory";
    for (const auto& [name, content] : ex.files)
        ASSERT_TRUE(docs_test::write_file(dir.path() / name, content)) << "cannot write " << name;
    for (const Command& c : ex.commands) {
        docs_test::CommandResult r = docs_test::run_shell(c.text, dir.path());
        EXPECT_EQ(r.output, c.expected) << doc << ":" << c.line << ": `" << c.text
                                        << "` printed something else.\nThe document says:\n"
                                        << docs_test::show_lines(c.expected) << "The program printed:\n"
                                        << docs_test::show_lines(r.output);
    }
}

TEST(DocumentExamples, EveryExamplePrintsWhatTheDocumentSays) {
    ASSERT_FALSE(documents.empty()) << "usage: docs_examples BIN_DIR DOC.md...";
    for (const std::string& doc : documents) {
        std::vector<Example> examples = read_examples(doc);
        bool any_command = false;
        for (const Example& ex : examples) any_command |= !ex.commands.empty();
        EXPECT_TRUE(any_command) << doc << ": no console block found (is the path right?)";
        for (const Example& ex : examples) {
            if (ex.commands.empty() && !ex.files.empty())
                ADD_FAILURE() << doc << ": the example with the file " << ex.files.front().first
                              << " has no console block that runs it";
            run_example(doc, ex);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: docs_examples BIN_DIR DOC.md...\n");
        return 2;
    }
    bin_dir = std::filesystem::absolute(argv[1]).string();  // the commands run elsewhere
    for (int i = 2; i < argc; ++i) documents.push_back(argv[i]);
    const char* path = std::getenv("PATH");
    std::string new_path = bin_dir + ":" + (path ? path : "/usr/bin:/bin");
    setenv("PATH", new_path.c_str(), 1);
    return RUN_ALL_TESTS();
}
