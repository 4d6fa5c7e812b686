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

// The table's lines are read by hand, not with std::regex, whose code in GCC 12 warns
// under the sanitizers.

// The quoted text that starts at `at` of `s` ("...", with \-escapes inside), quotes
// included; empty where none starts there or it has no closing quote.
std::string quoted_at(const std::string& s, size_t at) {
    if (at >= s.size() || s[at] != '"')
        return "";
    for (size_t i = at + 1; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return s.substr(at, i + 1 - at);
    }
    return "";
}

bool all_digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Whether `line` is PREFIX followed by a quoted text and nothing else; the text in *quoted.
bool quoted_after(const std::string& line, const std::string& prefix, std::string* quoted) {
    if (line.rfind(prefix, 0) != 0)
        return false;
    *quoted = quoted_at(line, prefix.size());
    return !quoted->empty() && prefix.size() + quoted->size() == line.size();
}

// {TEXT*N}: TEXT N times, where TEXT holds no brace and no star.
std::string repeated(const std::string& text) {
    std::string out;
    size_t from = 0;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const size_t star = text.find_first_of("{}*", open + 1);
        if (star == std::string::npos || text[star] != '*')
            continue;
        const size_t close = text.find('}', star);
        if (close == std::string::npos || !all_digits(text.substr(star + 1, close - star - 1)))
            continue;
        out.append(text, from, open - from);
        for (int n = std::stoi(text.substr(star + 1, close - star - 1)); n > 0; --n)
            out.append(text, open + 1, star - open - 1);
        from = close + 1;
        open = close;
    }
    return out.append(text, from, std::string::npos);
}

// A quoted text of the table, its repeats and escapes read.
std::string text_of(const std::string& quoted) {
    return table::unquoted(repeated(quoted));
}

// KEYS: "text" and the keys Enter, C-c, C-d and C-z, as the terminal receives them; false
// where a key is none of them.
bool keys_of(const std::string& keys, std::string* typed) {
    static const std::pair<const char*, const char*> named[] = {
        {"Enter", "\n"}, {"C-c", "\x03"}, {"C-d", "\x04"}, {"C-z", "\x1a"}};
    size_t at = 0;
    while (true) {
        at = keys.find_first_not_of(" \t", at);
        if (at == std::string::npos)
            return true;
        const std::string quoted = quoted_at(keys, at);
        if (!quoted.empty()) {
            *typed += text_of(quoted);
            at += quoted.size();
            continue;
        }
        bool known = false;
        for (const auto& [name, bytes] : named) {
            if (keys.compare(at, std::char_traits<char>::length(name), name) == 0) {
                *typed += bytes;
                at += std::char_traits<char>::length(name);
                known = true;
                break;
            }
        }
        if (!known)
            return false;
    }
}

// "case NAME PLAYER...": the name, and the players each after a blank; false for another
// line or a player of no such name.
bool case_line(const std::string& line, std::string* name, std::string* players) {
    if (line.rfind("case ", 0) != 0)
        return false;
    const size_t end = line.find(' ', 5);
    *name = line.substr(5, end == std::string::npos ? std::string::npos : end - 5);
    if (name->empty() ||
        name->find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return false;
    *players = end == std::string::npos ? "" : line.substr(end);
    for (size_t at = 0; at < players->size();) {
        const size_t next = players->find(' ', at + 1);
        const std::string player =
            players->substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (player != "linux" && player != "windows" && player != "pty")
            return false;
        at = next == std::string::npos ? players->size() : next;
    }
    return true;
}

std::vector<Case> cases() {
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
            if (line.empty() || line[0] == '#')
                continue;
            std::string name, players;
            if (case_line(line, &name, &players)) {
                finish();
                if ((players + " ").find(" pty ") == std::string::npos)
                    continue;
                all.push_back({rows::Run{name, &p.path, rows::typed({}), "", "", -1}, here, ""});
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
            std::string keys, quoted;
            const std::string at_text = line.rfind("at ", 0) == 0 ? quoted_at(line, 3) : "";
            const size_t at_keys = 3 + at_text.size() + 6;  // after `at "TEXT" type `
            if (!at_text.empty() && line.compare(3 + at_text.size(), 6, " type ") == 0 &&
                keys_of(line.substr(at_keys), &keys)) {
                c->run.input.steps.push_back({text_of(at_text), keys});
            } else if (line.rfind("read type ", 0) == 0 && keys_of(line.substr(10), &keys)) {
                c->run.input.steps.push_back({"", keys, true});
            } else if (quoted_after(line, "command ", &quoted)) {
                c->run.around = rows::in_shell(text_of(quoted));
            } else if (quoted_after(line, "bytes ", &quoted)) {
                c->run.out = text_of(quoted);
                has_bytes = true;
            } else if (line.rfind("status ", 0) == 0 && all_digits(line.substr(7))) {
                c->run.status = std::stoi(line.substr(7));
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
