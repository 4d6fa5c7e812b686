// The console table's cases that a pseudo-terminal plays (`case NAME ... pty`), from
// FOLDER/screens.txt of each program of the build, in the format that
// tests/programs/console_screens.txt describes: the keys typed at the prompts, and the
// exact bytes the terminal shows (cooked mode with echo, "\n" shown as "\r\n") and the
// status. They check what a rendered screen cannot: every byte, where a line end goes
// before a message only where the cursor is not at the start of a line. For Windows
// programs they skip (wine draws its console on a pseudo-terminal): console_screens.sh
// shows the dialogues at wine's console, in the cases it plays.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "rows.h"
#include "table.h"
#include "under_test.h"

namespace {

struct Case {
    rows::Run run;
    std::string where;  // FILE:LINE of its case line
    std::string fault;  // a line of the case the pty cannot play, or empty
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.run.name;
}

// {TEXT*N}: TEXT N times.
std::string repeated(const std::string& text) {
    static const std::regex repeat(R"(\{([^{}*]*)\*([0-9]+)\})");
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), repeat), end; it != end; ++it) {
        out.append(from, (*it)[0].first);
        for (int n = std::stoi((*it)[2].str()); n > 0; --n)
            out += (*it)[1].str();
        from = (*it)[0].second;
    }
    return out.append(from, text.cend());
}

// A quoted text of the table, its repeats and escapes read.
std::string text_of(const std::string& quoted) {
    return table::unquoted(repeated(quoted));
}

// KEYS: "text" and the keys Enter, C-c, C-d and C-z, as the terminal receives them; false
// where a key is none of them.
bool keys_of(const std::string& keys, std::string* typed) {
    static const std::regex key(R"re(\s*("(?:[^"\\]|\\.)*"|Enter|C-c|C-d|C-z))re");
    std::smatch m;
    std::string rest = keys;
    while (!rest.empty() && rest.find_first_not_of(' ') != std::string::npos) {
        if (!std::regex_search(rest, m, key, std::regex_constants::match_continuous))
            return false;
        const std::string k = m[1].str();
        *typed += k == "Enter" ? "\n"
                  : k == "C-c" ? "\x03"
                  : k == "C-d" ? "\x04"
                  : k == "C-z" ? "\x1a"
                               : text_of(k);
        rest = m.suffix().str();
    }
    return true;
}

std::vector<Case> cases() {
    static const std::regex case_line(R"(case ([a-z0-9_]+)((?: (?:linux|windows|pty))*))");
    static const std::regex at_type(R"re(at ("(?:[^"\\]|\\.)*") type (.*))re");
    static const std::regex read_type(R"(read type (.*))");
    static const std::regex quoted_line(R"re((command|bytes) ("(?:[^"\\]|\\.)*"))re");
    static const std::regex status_line(R"(status ([0-9]+))");
    std::vector<Case> all;
    for (const under_test::Program& p : under_test::all()) {
        const std::string path = SOURCE_DIR "/" + p.folder + "/screens.txt";
        std::vector<std::string> lines;
        bool found = false;
        {
            std::ifstream in(path);
            found = in.good();
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
        }
        if (!found)
            continue;
        Case* c = nullptr;  // the pty case being read
        bool in_rows = false, has_bytes = false, has_status = false;
        auto finish = [&] {
            if (c != nullptr && c->fault.empty() && (!has_bytes || !has_status))
                c->fault = "a pty case needs its bytes and its status";
            c = nullptr;
        };
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string line = lines[i];
            const std::string here = path + ":" + std::to_string(i + 1);
            if (in_rows && (line.empty() || line.rfind("    ", 0) == 0))
                continue;
            in_rows = false;
            std::smatch m;
            if (line.empty() || line[0] == '#')
                continue;
            if (std::regex_match(line, m, case_line)) {
                finish();
                const std::string players = m[2].str() + " ";
                if (players.find(" pty ") == std::string::npos)
                    continue;
                all.push_back(
                    {rows::Run{m[1].str(), &p.path, rows::typed({}), "", "", -1}, here, ""});
                c = &all.back();
                has_bytes = has_status = false;
                continue;
            }
            if (line == "screen" || line.find(": screen") != std::string::npos) {
                // A screen is the consoles' alone.
                in_rows = true;
                continue;
            }
            if (c == nullptr || line.rfind("windows: ", 0) == 0)
                continue;
            // The pty is a terminal of Linux: it plays Linux's own lines, and its own.
            if (line.rfind("pty: ", 0) == 0)
                line = line.substr(5);
            else if (line.rfind("linux: ", 0) == 0)
                line = line.substr(7);
            std::string keys;
            if (std::regex_match(line, m, at_type) && keys_of(m[2].str(), &keys)) {
                c->run.input.steps.push_back({text_of(m[1].str()), keys});
            } else if (std::regex_match(line, m, read_type) && keys_of(m[1].str(), &keys)) {
                c->run.input.steps.push_back({"", keys, true});
            } else if (std::regex_match(line, m, quoted_line) && m[1] == "command") {
                c->run.around = rows::in_shell(text_of(m[2].str()));
            } else if (std::regex_match(line, m, quoted_line)) {
                c->run.out = text_of(m[2].str());
                has_bytes = true;
            } else if (std::regex_match(line, m, status_line)) {
                c->run.status = std::stoi(m[1].str());
                has_status = true;
            } else if (line == "stdout /dev/full") {
                c->run.to = harness::Stdout::dev_full;
            } else if (c->fault.empty()) {
                c->fault = here + ": a line a pty does not play: " + line;
            }
        }
        finish();
    }
    return all;
}

class OnATerminal : public testing::TestWithParam<Case> {};

TEST_P(OnATerminal, MessagesStartALineOfTheirOwn) {
    const Case& c = GetParam();
    ASSERT_EQ(c.fault, "") << "case " << c.run.name << " of " << c.where;
    // A skip says the harness's reason alone.
    const std::string why = rows::cannot_run(c.run);
    if (!why.empty())
        GTEST_SKIP() << why;
    SCOPED_TRACE("case " + c.run.name + " of " + c.where);
    rows::play(c.run);
}

INSTANTIATE_TEST_SUITE_P(Screens, OnATerminal, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return info.param.run.name;
                         });

}  // namespace
