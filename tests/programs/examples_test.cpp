// Every example in the EXAMPLES section of every manual page, run against the built
// program: a page cannot show a dialogue that the program does not give.
//
// An example is a block of lines between .nf and .fi whose first line is "$ " and a
// command in bold. A command that is just the program's name is a terminal dialogue: the
// bold text on the later lines is what the user types, each followed by Enter, and the
// lines are the screen. Any other command is a shell pipeline, whose output (standard
// output and standard error, as the terminal shows them) is the lines.
//
// The prose gives examples too: "for the answers" and answers in bold, then "the message
// ends in" and the end of the message in bold. Each one is run with those answers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "under_test.h"

namespace {

// A program's manual page, FOLDER/vornask-FOLDER.1, for each program of the build.
struct Page {
    std::string program;  // the program's name
    std::string path;     // the built program
    std::string source;   // the page's roff source
    std::string folder;   // the program's folder, which names the test
};

void PrintTo(const Page& p, std::ostream* os) {
    *os << p.program;
}

std::vector<Page> pages() {
    std::vector<Page> all;
    for (const under_test::Program& p : under_test::all())
        all.push_back({p.name, p.path, SOURCE_DIR "/" + p.folder + "/" + p.name + ".1", p.folder});
    return all;
}

// A line of roff as it renders: the text and, apart, what it shows in bold.
struct Line {
    std::string text;
    std::string before_bold;  // the text before the first bold part
    std::string bold;         // the first bold part
};

// Renders the escapes that the examples use; any other one fails the test, so that an
// example is never compared in a form the reader does not see.
Line render(const std::string& roff) {
    Line line;
    size_t bold_from = std::string::npos;  // where the first bold part starts in the text
    bool bold_done = false;
    for (size_t i = 0; i < roff.size(); ++i) {
        if (roff[i] != '\\') {
            line.text += roff[i];
            continue;
        }
        const std::string rest = roff.substr(i + 1);
        auto starts = [&](const char* escape) { return rest.rfind(escape, 0) == 0; };
        if (starts("fB")) {
            if (bold_from == std::string::npos)
                bold_from = line.text.size();
            i += 2;
        } else if (starts("fP") || starts("fR")) {
            if (bold_from != std::string::npos && !bold_done) {
                line.before_bold = line.text.substr(0, bold_from);
                line.bold = line.text.substr(bold_from);
                bold_done = true;
            }
            i += 2;
        } else if (starts("(dq") || starts("(aq")) {
            line.text += starts("(dq") ? '"' : '\'';
            i += 3;
        } else if (starts("-") || starts("e")) {
            line.text += starts("-") ? '-' : '\\';
            i += 1;
        } else {
            ADD_FAILURE() << "an escape the examples test does not know: " << roff;
        }
    }
    return line;
}

std::vector<std::vector<Line>> examples(const std::string& source) {
    std::ifstream in(source);
    std::string roff;
    std::vector<std::vector<Line>> found;
    bool in_examples = false, in_block = false;
    while (std::getline(in, roff)) {
        if (roff.rfind(".SH", 0) == 0)
            in_examples = roff == ".SH EXAMPLES";
        else if (in_examples && roff == ".nf")
            in_block = true, found.emplace_back();
        else if (in_examples && roff == ".fi")
            in_block = false;
        else if (in_block)
            found.back().push_back(render(roff));
    }
    return found;
}

// A message that the prose tells for the answers it names.
struct Told {
    std::string answers;
    std::string message_end;
};

// The bold text of a line `.BR "TEXT" PUNCTUATION`, rendered; empty for any other line.
std::string quoted_bold(const std::string& roff) {
    const size_t open = roff.find('"'), close = roff.rfind('"');
    if (roff.rfind(".BR \"", 0) != 0 || close == open)
        return "";
    return render(roff.substr(open + 1, close - open - 1)).text;
}

// Every "for the answers" of the page, told at the end of a line and in the three lines
// after it, as the page's prose tells it; one told otherwise fails, so that none is passed
// over.
std::vector<Told> told_messages(const std::string& source) {
    std::ifstream in(source);
    std::vector<std::string> roff;
    for (std::string line; std::getline(in, line);)
        roff.push_back(line);
    std::vector<Told> told;
    const std::string lead = "for the answers";
    for (size_t i = 0; i < roff.size(); ++i) {
        const std::string& line = roff[i];
        if (line.find(lead) == std::string::npos)
            continue;
        Told t;
        if (line.size() - line.find(lead) == lead.size() && i + 3 < roff.size() &&
            roff[i + 2] == "the message ends in")
            t = {quoted_bold(roff[i + 1]), quoted_bold(roff[i + 3])};
        if (t.answers.empty() || t.message_end.empty())
            ADD_FAILURE() << source << ": not told as the examples test reads it: " << line;
        else
            told.push_back(t);
    }
    return told;
}

// The PATH the tests were given, or the system's default where none is set.
std::string search_path() {
    if (const char* path = std::getenv("PATH"))
        return path;
    std::string standard(confstr(_CS_PATH, nullptr, 0), '\0');
    if (!standard.empty())
        confstr(_CS_PATH, &standard[0], standard.size());
    standard.resize(std::strlen(standard.c_str()));
    return standard;
}

// The console table, whose dialogues tests/programs/console_screens.sh plays at a console.
const char* const console_table = SOURCE_DIR "/tests/programs/console_screens.txt";

// Whether a screen of the console table, shared or for Windows, shows the terminal
// example: the example's lines, then the shell's prompt with the cursor.
bool on_the_console_table(const std::vector<Line>& example) {
    std::vector<std::string> wanted;
    for (const Line& line : example)
        wanted.push_back(line.text);
    wanted.push_back("$ \u2588");
    std::ifstream in(console_table);
    std::string line;
    std::vector<std::string> rows;
    bool in_rows = false;
    auto shows = [&] { return in_rows && rows == wanted; };
    while (std::getline(in, line)) {
        if (line.rfind("    ", 0) == 0 && in_rows) {
            rows.push_back(line.substr(4));
            continue;
        }
        if (shows())
            return true;
        in_rows = line == "screen" || line == "windows: screen";
        rows.clear();
    }
    return shows();
}

class ManualPage : public testing::TestWithParam<Page> {};

TEST_P(ManualPage, ExamplesRunAsShown) {
    const Page& page = GetParam();
    ASSERT_TRUE(std::ifstream(page.source).good())
        << page.program << " has no manual page " << page.source;
    const std::vector<std::vector<Line>> all = examples(page.source);
    ASSERT_FALSE(all.empty()) << page.source << " has no examples";
    // The pipelines find the built programs first, then what the PATH (or, where none is
    // set, the system's standard search path) finds.
    const std::string dir = page.path.substr(0, page.path.rfind('/'));
    setenv("PATH", (dir + ":" + search_path()).c_str(), 1);

    int skipped = 0;  // terminal examples, where a pseudo-terminal cannot show them
    for (const std::vector<Line>& example : all) {
        ASSERT_GE(example.size(), 2u);
        const Line& first = example[0];
        ASSERT_EQ(first.text.rfind("$ ", 0), 0u) << first.text;
        SCOPED_TRACE(first.text);
        std::string shown;
        if (first.bold == page.program) {
            std::vector<harness::Step> steps;
            for (size_t i = 1; i < example.size(); ++i) {
                shown += example[i].text + "\r\n";
                if (!example[i].bold.empty())
                    steps.push_back({example[i].before_bold, example[i].bold + "\n"});
            }
            if (harness::windows_programs()) {
                // Shown at wine's console by the console table, which CI plays for them.
                EXPECT_TRUE(on_the_console_table(example))
                    << "no dialogue of " << console_table << " shows this example";
                continue;
            }
            if (!harness::terminal_screens().empty()) {
                ++skipped;
                continue;
            }
            const harness::Screen s = harness::converse(page.path, steps);
            SCOPED_TRACE(harness::report(s));
            EXPECT_FALSE(s.timed_out);
            EXPECT_EQ(s.shown, shown);
        } else {
            for (size_t i = 1; i < example.size(); ++i)
                shown += example[i].text + "\n";
            harness::Options shell;
            shell.args = {"-c", "exec 2>&1; " + first.bold};
            const harness::Result r = harness::run("/bin/sh", "", shell);
            SCOPED_TRACE(harness::report(r));
            EXPECT_FALSE(r.timed_out);
            EXPECT_EQ(r.out, shown);
        }
    }
    for (const Told& t : told_messages(page.source)) {
        SCOPED_TRACE("for the answers " + t.answers);
        const harness::Result r = harness::run(page.path, t.answers + "\n");
        EXPECT_EQ(r.status, 1);
        const std::string wanted = t.message_end + "\n";
        EXPECT_EQ(r.err.substr(r.err.size() > wanted.size() ? r.err.size() - wanted.size() : 0),
                  wanted)
            << r.err;
    }
    // The pipelines have run all the same; a failure among them still fails the test.
    if (skipped > 0)
        GTEST_SKIP() << "terminal examples not run (" << skipped
                     << "): " << harness::terminal_screens();
}

INSTANTIATE_TEST_SUITE_P(Examples, ManualPage, testing::ValuesIn(pages()),
                         [](const testing::TestParamInfo<Page>& info) {
                             return info.param.folder;
                         });

}  // namespace
