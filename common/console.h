// Console conventions that the vornask programs share: a prompt is on the screen before
// the program waits for its answer, a failure is told in one line on standard error with
// exit status 1, and output that could not be written never ends in status 0.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {

// Writes a prompt without a line end and flushes it, so that the user sees it before
// the program blocks on the read that follows.
inline void prompt(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Writes "program: message" on standard error and returns the exit status for it.
// Standard output is flushed first, so what was written before stays and comes first.
inline int fail(const char* program, const char* message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, message);
    return 1;
}

// Reports a read that did not deliver what was asked for: a read error as such, and
// otherwise (the input ended, or did not hold what was expected) the given message.
inline int fail_read(const char* program, const char* expected) {
    if (std::ferror(stdin)) {
        const char* reason = std::strerror(errno);
        std::fflush(stdout);
        std::fprintf(stderr, "%s: read error: %s\n", program, reason);
        return 1;
    }
    return fail(program, expected);
}

// Flushes standard output and returns the exit status of a run that got to its end:
// 0, or 1 with a message when any of the output could not be written.
inline int finish(const char* program) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(errno));
    return 1;
}

}  // namespace console
