// The failure messages about a run: excerpts of its bytes, and the whole of a run or a
// dialogue (report()).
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

// The end of a run: its status, whether it was killed for its time, and how long it took.
std::string ending(int status, bool timed_out, long elapsed_ms) {
    std::string s = "ended with status " + std::to_string(status) + " after " +
                    std::to_string(elapsed_ms) + " ms";
    return s + (timed_out ? ", killed for running past " + std::to_string(time_limit_ms) + " ms"
                          : ", not timed out");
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
    const size_t line_end = r.started.find('\n');
    return "the run: " + r.started.substr(0, line_end) + scripts_of(r.started.substr(0, line_end)) +
           (line_end == std::string::npos ? "" : r.started.substr(line_end)) + "\n" +
           ending(r.status, r.timed_out, r.elapsed_ms) + "\nstdout: " + excerpt(r.out, 4000) +
           "\nstderr: " + excerpt(r.err, 4000);
}

std::string report(const Screen& s) {
    const size_t line_end = s.started.find('\n');
    return "the dialogue: " + s.started.substr(0, line_end) +
           scripts_of(s.started.substr(0, line_end)) +
           (line_end == std::string::npos ? "" : s.started.substr(line_end)) + "\n" +
           ending(s.status, s.timed_out, s.elapsed_ms) + "\nscreen: " + excerpt(s.shown, 4000);
}

}  // namespace harness
