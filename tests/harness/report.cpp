// The failure messages about a run: excerpts of its bytes, and the whole of a run or a
// dialogue (report()).
#include <algorithm>
#include <string>

#include "internal.h"

namespace harness {
namespace detail {
namespace {

// A word of a command line as a shell would take it back: as it is where that is plain,
// in single quotes otherwise.
std::string shell_word(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789-_./=:,+%@") == std::string::npos;
    if (plain)
        return word;
    std::string q = "'";
    for (const char ch : word)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// The command that each runner's script on the command line starts.
std::string scripts_of(const std::string& command_line) {
    std::string s;
    size_t from = 0;
    while (from < command_line.size()) {
        const size_t end = std::min(command_line.find(' ', from), command_line.size());
        const std::string word = command_line.substr(from, end - from);
        const std::string command = runner_command(word);
        if (!command.empty())
            s += "\n  where " + word + " runs: " + command;
        from = end + 1;
    }
    return s.empty() ? "\n  no runner: the program itself" : s;
}

// What report() shows of every run: how it was started, with the command of each runner's
// script; its status, whether it was killed for its time, and how long it took.
std::string whole(const std::string& what, const std::string& started, int status, bool timed_out,
                  long elapsed_ms) {
    const size_t line_end = started.find('\n');
    const std::string command = started.substr(0, line_end);
    return what + ": " + command + scripts_of(command) +
           (line_end == std::string::npos ? "" : started.substr(line_end)) +
           "\nended with status " + std::to_string(status) + " after " +
           std::to_string(elapsed_ms) + " ms" +
           (timed_out ? ", killed for running past " + std::to_string(time_limit_ms) + " ms"
                      : ", not timed out");
}

}  // namespace

std::string started(const std::string& program, const std::vector<std::string>& args,
                    const std::string& how) {
    std::string s = shell_word(program);
    for (const std::string& arg : args)
        s += " " + shell_word(arg);
    return s + "\n" + how;
}

}  // namespace detail

using namespace detail;

std::string excerpt(const std::string& bytes, size_t limit) {
    const std::string s = "\"" + escaped(bytes.substr(0, limit)) + "\"";
    return bytes.size() > limit ? s + "... (" + std::to_string(bytes.size()) + " bytes)" : s;
}

std::string report(const Result& r) {
    return whole("the run", r.started, r.status, r.timed_out, r.elapsed_ms) +
           "\nstdout: " + excerpt(r.out, 4000) + "\nstderr: " + excerpt(r.err, 4000);
}

std::string report(const Screen& s) {
    return whole("the dialogue", s.started, s.status, s.timed_out, s.elapsed_ms) +
           "\nscreen: " + excerpt(s.shown, 4000);
}

}  // namespace harness
