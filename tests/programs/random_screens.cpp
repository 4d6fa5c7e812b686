// Random dialogues on a pseudo-terminal, too many for the test gate: answers, blanks,
// Enter and Ctrl-D at random places, each piece typed once the program waits for it.
// Every prompt, result line and message must begin a screen line wherever it follows
// typed text that did not end in a line end, and no blank line may come before a
// message. Prints each dialogue that breaks a rule, and the count of them.
//
//   vornask-random-screens [DIALOGUES [SEED]]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "pick.h"
#include "texts.h"
#include "under_test.h"

namespace {

struct Program {
    std::string path;
    std::vector<std::string> prompts;
    std::vector<std::string> results;  // how each result line begins
    std::string name;
    bool numbers;  // reads numbers, or else bytes
};

// One piece of typing, which a read takes whole: answers and blanks, ending in Enter or
// in Ctrl-D, never an empty line (an empty line typed before a message would be the
// user's own blank line). Each is typed once the program waits for it: what a user types
// ahead, while the program has stopped reading, is echoed where the program cannot know.
std::string piece(std::mt19937& rng, const Program& p, char& last) {
    static const char* const numbers[] = {"0",   "3",   "-2.5",  "1e3", "4",  "10", "0x10",
                                          "inf", "nan", "1e400", "7",   "-1", ".5", "2"};
    static const char* const junk[] = {"x", "abc", "1e", "3,5", "4cm", "2x", "nan(", "-"};
    static const char* const bytes[] = {"a", "b", "c", "de", "xyz", "1", " "};
    std::string s;
    const unsigned words = rng() % 4;
    for (unsigned i = 0; i < words; ++i) {
        if (i > 0 || rng() % 3 == 0)
            s += " ";
        if (p.numbers)
            s += rng() % 5 == 0 ? pick(rng, junk) : pick(rng, numbers);
        else
            s += pick(rng, bytes);
    }
    std::string typed = s;
    if (!s.empty())
        last = s.back();
    if (rng() % 2 == 0 && last != '\n') {
        typed += '\n';
        last = '\n';
    } else {
        typed += '\x04';
    }
    return typed;
}

bool ends_with(const std::string& s, size_t at, const std::string& end) {
    return at >= end.size() && s.compare(at - end.size(), end.size(), end) == 0;
}

// The first rule broken on `screen`, or an empty string.
std::string broken(const Program& p, const std::string& screen) {
    auto check = [&](const std::string& what, bool message) -> std::string {
        for (size_t at = screen.find(what); at != std::string::npos;
             at = screen.find(what, at + 1)) {
            if (at == 0 || screen[at - 1] == '\n') {
                if (message && ends_with(screen, at, "\r\n\r\n"))
                    return "a blank line before the message at byte " + std::to_string(at);
                continue;
            }
            bool after_prompt = false;
            for (const std::string& prompt : p.prompts)
                after_prompt = after_prompt || ends_with(screen, at, prompt);
            if (!message && after_prompt)
                continue;
            return "\"" + what + "\" not at the start of a line, at byte " + std::to_string(at);
        }
        return "";
    };
    for (const std::string& prompt : p.prompts)
        if (std::string fault = check(prompt, false); !fault.empty())
            return fault;
    for (const std::string& result : p.results)
        if (std::string fault = check(result, false); !fault.empty())
            return fault;
    return check(p.name + ": ", true);
}

}  // namespace

int main(int argc, char** argv) {
    const long dialogues = argc > 1 ? std::atol(argv[1]) : 1000;
    std::mt19937 rng(argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20261222u);
    if (!harness::terminal_available()) {
        std::fprintf(stderr, "no pseudo-terminal can be opened here\n");
        return 77;
    }
    // Every program of the build, with its prompts and result lines from its table of
    // texts (texts.h).
    std::vector<Program> programs;
    for (const under_test::Program& p : under_test::all()) {
        if (!p.has_row) {
            std::fprintf(stderr, "%s\n", under_test::no_row(p).c_str());
            return 1;
        }
        const texts::Dialogue d = texts::dialogue(p.name);
        programs.push_back({p.path, d.prompts, d.results, p.name, p.number_seed >= 0});
    }
    long faults = 0, timed_out = 0;
    for (long i = 0; i < dialogues; ++i) {
        const Program& p = programs[rng() % programs.size()];
        std::vector<harness::Step> steps;
        std::string typed;
        char last = '\n';
        const unsigned pieces = 1 + rng() % 8;
        for (unsigned k = 0; k < pieces; ++k) {
            steps.push_back({"", piece(rng, p, last), true});
            typed += steps.back().answer;
        }
        for (int k = 0; k < 2; ++k) {
            steps.push_back({"", "\x04", true});
            typed += "\x04";
        }
        const harness::Screen s = harness::converse(p.path, steps);
        std::string fault = broken(p, s.shown);
        if (s.timed_out) {
            ++timed_out;
            fault = "timed out";
        }
        if (!fault.empty()) {
            ++faults;
            std::printf("%s, typed \"%s\": %s\n%s\n", p.name.c_str(),
                        harness::escaped(typed).c_str(), fault.c_str(), harness::report(s).c_str());
        }
    }
    std::printf(
        "%ld dialogues, %ld with a line out of place or a blank line before a message "
        "(%ld timed out)\n",
        dialogues, faults, timed_out);
    return faults == 0 ? 0 : 1;
}
