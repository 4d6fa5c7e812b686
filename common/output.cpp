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

}  // namespace

// Flushed, so that the user sees the prompt before the program blocks on the read that
// follows.
void prompt(const char* text) {
    const bool failed = std::fputs(text, stdout) < 0;
    note_write(std::fflush(stdout) != 0 || failed);
    detail::wrote(1, ' ');
}

// Where standard output is line-buffered (a terminal), the line is written at once.
void print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    note_write(std::vprintf(format, args) < 0);
    va_end(args);
    detail::wrote(1, '\n');
}

// On a terminal where the cursor does not stand at the start of a line (on a prompt's
// line after Ctrl-D, say), a line end comes first, so that the message has a line of its
// own. Standard output is flushed first, so what was written before stays and comes first.
int fail(const char* program, const char* message) {
    note_write(std::fflush(stdout) != 0);
    detail::give_back();
    const bool apart = detail::terminal(2) && detail::cursor() != detail::Cursor::line_start;
    std::fprintf(stderr, "%s%s: %s\n", apart ? "\n" : "", program, message);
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
// instead, with every byte that is not printable ASCII escaped, so that nothing from the
// input reaches the terminal as a control byte.
int fail_number(const char* program, const char* what) {
    char message[256];
    switch (detail::failure()) {
        case detail::Failure::too_long:
            std::snprintf(message, sizeof message, "the answer for %s is longer than %lu bytes",
                          what, static_cast<unsigned long>(detail::answer_limit));
            break;
        case detail::Failure::refused: {
            char found[4 * 20 + 4];
            detail::found_text(found, sizeof found);
            std::snprintf(message, sizeof message, "expected a number for %s, found \"%s\"", what,
                          found);
            break;
        }
        default:
            std::snprintf(message, sizeof message, "the input ended before %s", what);
            break;
    }
    return fail_input(program, message);
}

int finish(const char* program) {
    detail::give_back();
    int reason = 0;
    if (std::fflush(stdout) != 0)
        reason = errno;
    else if (write_failed)
        reason = write_errno != 0 ? write_errno : EIO;
    if (reason == 0)
        return 0;
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(reason));
    return 1;
}

}  // namespace console
