// The examples of a manual page, run against the built program: a page cannot show a
// dialogue that the program does not give. The page is read as man renders it
// (page.h).
//
// An example is a block of lines between .nf and .fi in the EXAMPLES section whose first
// line is "$ " and a command in bold. A command that is just the program's name is a
// terminal dialogue: the bold text on the later lines is what the user types, each
// followed by Enter, and the lines are the screen. Any other command is a shell pipeline,
// whose output (standard output and standard error, as the terminal shows them) is the
// lines.
//
// The prose gives examples too: "for the answers" and answers in bold, then ", the
// message ends in" and the end of the message in bold. Each one is run with those answers.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "page.h"

namespace examples {

// The PATH the tests were given, or the system's default where none is set.
inline std::string search_path() {
    static const std::string given = [] {
        if (const char* path = std::getenv("PATH"))
            return std::string(path);
        std::string standard(confstr(_CS_PATH, nullptr, 0), '\0');
        if (!standard.empty())
            confstr(_CS_PATH, &standard[0], standard.size());
        standard.resize(std::strlen(standard.c_str()));
        return standard;
    }();
    return given;
}

// A line of an example: its text, and where it types, the text before what is typed and
// what is typed.
struct Shown {
    std::string text;
    std::string before;
    std::string typed;
};
struct Example {
    int line = 0;         // the line of its command
    std::string command;  // after "$ "
    std::vector<Shown> lines;
};

inline std::vector<Example> of_page(const page::Page& p) {
    std::vector<Example> all;
    int block = -1;
    for (const page::Line& l : p.lines) {
        if (l.section != "EXAMPLES" || l.block < 0)
            continue;
        if (l.block != block) {
            block = l.block;
            all.push_back({l.number, "", {}});
            if (l.text.rfind("$ ", 0) == 0 && l.before_bold() == "$ ")
                all.back().command = l.first_bold();
            continue;
        }
        all.back().lines.push_back({l.text, l.before_bold(), l.first_bold()});
    }
    return all;
}

// A message that the prose tells for the answers it names.
struct Told {
    int line = 0;
    std::string answers;
    std::string message_end;
};

// Every "for the answers" of the page's prose, read as it renders, its lines run
// together; one told otherwise is a fault, so that none is passed over.
inline std::vector<Told> told(const page::Page& p, const std::string& shown,
                              std::vector<std::string>& faults) {
    std::string text;
    std::vector<bool> bold;
    std::vector<int> line;
    for (const page::Line& l : p.lines) {
        if (l.block >= 0)
            continue;
        text += l.text + " ";
        bold.insert(bold.end(), l.bold.begin(), l.bold.end());
        bold.push_back(false);
        line.insert(line.end(), l.text.size() + 1, l.number);
    }
    // The bold part that starts at `at`, past the blanks there; `at` is put after it.
    auto bold_at = [&](size_t& at) {
        while (at < text.size() && text[at] == ' ' && !bold[at])
            ++at;
        std::string part;
        while (at < text.size() && (bold[at] || (text[at] == ' ' && at + 1 < text.size() &&
                                                 bold[at + 1] && !part.empty())))
            part += text[at++];
        return part;
    };
    std::vector<Told> all;
    const std::string lead = "for the answers", then = ", the message ends in";
    for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
        Told t;
        t.line = line[at];
        size_t k = at + lead.size();
        t.answers = bold_at(k);
        if (text.compare(k, then.size(), then) == 0) {
            k += then.size();
            t.message_end = bold_at(k);
        }
        if (t.answers.empty() || t.message_end.empty())
            faults.push_back(shown + ":" + std::to_string(t.line) +
                             ": not told as \"for the answers ANSWERS, the message ends in "
                             "END\", each in bold");
        else
            all.push_back(t);
    }
    return all;
}

// Where the examples' run differs from the page: each fault names the page, the line
// of the example (or of the prose) and how they differ. `shown` names the page;
// `skipped` counts the terminal examples that a pseudo-terminal could not show here.
inline std::vector<std::string> faults(const std::string& shown, const std::string& source,
                                       const std::string& program, const std::string& path,
                                       int& skipped) {
    std::vector<std::string> found;
    const page::Page p = page::rendered(source);
    if (!p.error.empty())
        return {shown + ": " + p.error};
    const std::vector<Example> all = of_page(p);
    if (all.empty())
        return {shown + ": no examples in EXAMPLES"};
    // The pipelines find the built programs first, then what the PATH (or, where none is
    // set, the system's standard search path) finds.
    const std::string dir = path.substr(0, path.rfind('/'));
    setenv("PATH", (dir + ":" + search_path()).c_str(), 1);
    for (const Example& example : all) {
        const std::string where =
            shown + ":" + std::to_string(example.line) + ": $ " + example.command + ": ";
        if (example.command.empty() || example.lines.empty()) {
            found.push_back(where + "not an example: \"$ \", a command in bold, its lines");
            continue;
        }
        std::string shown_text;
        if (example.command == program) {
            std::vector<harness::Step> steps;
            for (const Shown& s : example.lines) {
                shown_text += s.text + "\r\n";
                if (!s.typed.empty())
                    steps.push_back({s.before, s.typed + "\n"});
            }
            // Windows programs draw a console on a pseudo-terminal: the console table
            // (console_screens.sh), which takes every terminal example of the pages as a
            // case of its own, plays them at wine's console, as CI does for them.
            if (harness::windows_programs())
                continue;
            if (!harness::terminal_screens().empty()) {
                ++skipped;
                continue;
            }
            const harness::Screen s = harness::converse(path, steps);
            if (s.timed_out || s.shown != shown_text)
                found.push_back(where + "the terminal shows\n" + s.shown + "\nnot\n" + shown_text +
                                "\n" + harness::report(s));
        } else {
            for (const Shown& s : example.lines)
                shown_text += s.text + "\n";
            harness::Options shell;
            shell.args = {"-c", "exec 2>&1; " + example.command};
            const harness::Result r = harness::run("/bin/sh", "", shell);
            if (r.timed_out || r.out != shown_text)
                found.push_back(where + "the pipeline writes\n" + r.out + "\nnot\n" + shown_text +
                                "\n" + harness::report(r));
        }
    }
    for (const Told& t : told(p, shown, found)) {
        const harness::Result r = harness::run(path, t.answers + "\n");
        const std::string wanted = t.message_end + "\n";
        const std::string end =
            r.err.substr(r.err.size() > wanted.size() ? r.err.size() - wanted.size() : 0);
        if (r.status != 1 || end != wanted)
            found.push_back(shown + ":" + std::to_string(t.line) + ": for the answers " +
                            t.answers + ", the message ends in " + t.message_end + ", not as\n" +
                            harness::report(r));
    }
    return found;
}

}  // namespace examples
