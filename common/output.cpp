// What the console writes: prompts, results, messages, and the end of a run.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/console.h"
#include "common/internal.h"

namespace console {
namespace {

// Why the first write that failed could not be written. The dialogue goes on, since it
// may still be of use, and the failure is told at the end, when errno may long have been
// overwritten.
bool write_failed = false;
int write_errno = 0;

// Notes why output failed, the first time it does, from what the write returned.
void note_write(bool failed) {
    if (failed && !write_failed) {
        write_failed = true;
        write_errno = errno;
    }
}

// Writes to standard output with std::vprintf's conversions, noting a failure.
void print_out(const char* format, ...) {
    va_list args;
    va_start(args, format);
    note_write(std::vprintf(format, args) < 0);
    va_end(args);
}

// Where typed text without a line end (Ctrl-D in mid-line) leaves the cursor on the
// terminal that `fd` writes to, output that begins a line of its own gets a line end
// first, on that same stream; a message begins a line after a prompt too.
bool apart(int fd, bool after_prompt_too) {
    if (!detail::terminal(fd))
        return false;
    const detail::Cursor at = detail::cursor();
    return at == detail::Cursor::after_typed ||
           (after_prompt_too && at == detail::Cursor::after_prompt);
}

// The line end that output to the terminal gets where typed text without one leaves the
// cursor (through the same conversions as the results, which need nothing more).
void line_end_if_apart() {
    if (apart(1, false))
        print_out("\n");
}

}  // namespace

// Flushed, so that the user sees the prompt before the program blocks on the read that
// follows. Prompts after a prompt stay on its line, as answers typed ahead on one line
// leave them.
void prompt(const char* text) {
    line_end_if_apart();
    const bool failed = std::fputs(text, stdout) < 0;
    note_write(std::fflush(stdout) != 0 || failed);
    detail::wrote(1, ' ');
}

// Where standard output is line-buffered (a terminal), the line is written at once.
void print(const char* format, ...) {
    line_end_if_apart();
    va_list args;
    va_start(args, format);
    note_write(std::vprintf(format, args) < 0);
    va_end(args);
    detail::wrote(1, '\n');
}

// The message on a line of its own, and never after a blank one. Standard output is
// flushed first, so what was written before stays and comes first.
int fail(const char* program, const char* message) {
    note_write(std::fflush(stdout) != 0);
    detail::give_back();
    std::fprintf(stderr, "%s%s: %s\n", apart(2, true) ? "\n" : "", program, message);
    detail::wrote(2, '\n');
    return 1;
}

int fail_input(const char* program, const char* message) {
    if (detail::failure() == detail::Failure::read_error) {
        char reason[256];
        std::snprintf(reason, sizeof reason, "read error: %s", std::strerror(detail::read_errno()));
        return fail(program, reason);
    }
    return fail(program, message);
}

// A read error, the input's end, an answer too long, or the first bytes of what was found
// instead, and the earlier answer they are glued to in one word, if any: there the
// fault was typed.
int fail_number(const char* program) {
    const char* what = detail::failed_answer();
    char message[320];
    switch (detail::failure()) {
        case detail::Failure::too_long:
            std::snprintf(message, sizeof message, "the answer for %s is longer than %lu bytes",
                          what, static_cast<unsigned long>(detail::answer_limit));
            break;
        case detail::Failure::refused: {
            char found[detail::quoted_size], glued[detail::quoted_size];
            detail::found_text(found);
            const char* earlier = detail::glued_answer();
            if (earlier != nullptr) {
                detail::glued_text(glued);
                std::snprintf(message, sizeof message,
                              "expected a number for %s, found %s glued to %s %s", what, found,
                              earlier, glued);
            } else {
                std::snprintf(message, sizeof message, "expected a number for %s, found %s", what,
                              found);
            }
            break;
        }
        default:
            std::snprintf(message, sizeof message, "the input ended before %s", what);
            break;
    }
    return fail_input(program, message);
}

int fail_value(const char* program, const char* what, const char* rule) {
    char message[320], typed[detail::quoted_size];
    if (detail::answer_text(what, typed))
        std::snprintf(message, sizeof message, "%s %s, found %s", what, rule, typed);
    else
        std::snprintf(message, sizeof message, "%s %s", what, rule);
    return fail(program, message);
}

// A write error is told like any failure, on a line of its own.
int finish(const char* program) {
    int reason = 0;
    if (std::fflush(stdout) != 0)
        reason = errno;
    else if (write_failed)
        reason = write_errno != 0 ? write_errno : EIO;
    if (reason == 0) {
        detail::give_back();
        return 0;
    }
    char message[256];
    std::snprintf(message, sizeof message, "write error: %s", std::strerror(reason));
    return fail(program, message);
}

}  // namespace console
