// Console conventions that the vornask programs share: a prompt is on the screen before
// the program waits for its answer, a failure is told in one line on standard error with
// exit status 1, and output that could not be written never ends in status 0.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#define VORNASK_ISATTY _isatty
#else
#include <unistd.h>
#define VORNASK_ISATTY isatty
#endif

namespace console {

// Why the first prompt that failed could not be written. The dialogue goes on, since it
// may still be of use, and the failure is told at the end, when errno may long have been
// overwritten.
inline int write_errno = 0;

// Writes a prompt without a line end and flushes it, so that the user sees it before
// the program blocks on the read that follows.
inline void prompt(const char* text) {
    std::fputs(text, stdout);
    if (std::fflush(stdout) != 0 && write_errno == 0)
        write_errno = errno;
}

// Writes "program: message" on standard error and returns the exit status for it. It is
// for a failure right after a prompt: on a terminal, where the cursor may still stand on
// the prompt's line (after Ctrl-D, say), the message starts on a line of its own.
// Standard output is flushed first, so what was written before stays and comes first.
inline int fail(const char* program, const char* message) {
    std::fflush(stdout);
    if (VORNASK_ISATTY(1))
        std::fputs("\n", stderr);
    std::fprintf(stderr, "%s: %s\n", program, message);
    return 1;
}

// Reports a read that did not deliver what was asked for: a read error as such, and
// otherwise (the input ended, or did not hold what was expected) the given message.
inline int fail_read(const char* program, const char* expected) {
    if (std::ferror(stdin)) {
        char reason[256];
        std::snprintf(reason, sizeof reason, "read error: %s", std::strerror(errno));
        return fail(program, reason);
    }
    return fail(program, expected);
}

// Reading numbers. Each answer is taken from the input as a whole word (the bytes up to
// the next blank, tab or line end) and converted with "%lf", exactly as a "%lf" read of
// the input would; what the conversion leaves of the word is where the next read starts.
// So a read that fails can name what it found.
namespace word {

// The longest word read at once; a number that runs past it is refused.
constexpr int limit = 65535;

inline char text[limit + 1];
inline int start = 0, end = 0;  // the unread rest of the last word: text[start, end)
inline bool cut = false;        // the word went on past the limit
inline bool too_long = false;   // the last read failed on a number longer than the limit

}  // namespace word

// Reads one number into `value`; false when the input ended, could not be read, or did
// not hold a number there.
inline bool read_number(double& value) {
    if (word::start == word::end) {
        int skipped = 0, taken = 0;
        word::start = word::end = 0;
        // White space skipped as "%lf" skips it, then a word of at most `limit` bytes.
        if (std::scanf(" %n%65535[^ \t\n\v\f\r]%n", &skipped, word::text, &taken) != 1)
            return false;
        word::end = taken - skipped;
        word::cut = false;
        if (word::end == word::limit) {
            const int next = std::getc(stdin);
            std::ungetc(next, stdin);
            const bool blank = next == ' ' || (next >= '\t' && next <= '\r');
            word::cut = next != EOF && !blank;
        }
    }
    int used = 0;
    word::text[word::end] = '\0';
    if (std::sscanf(word::text + word::start, "%lf%n", &value, &used) != 1)
        return false;
    if (word::cut && word::start + used == word::end) {
        word::too_long = true;
        return false;
    }
    word::start += used;
    return true;
}

// Reports a failed read_number for the answer called `what` ("the width"): a read error,
// the input's end, a number too long, or the first bytes of what was found instead,
// with every byte that is not printable ASCII escaped, so that nothing from the input
// reaches the terminal as a control byte.
inline int fail_number(const char* program, const char* what) {
    char message[256];
    if (std::ferror(stdin))
        return fail_read(program, "");
    if (word::too_long) {
        std::snprintf(message, sizeof message, "the number for %s is longer than %d bytes", what,
                      word::limit);
    } else if (word::start == word::end) {
        std::snprintf(message, sizeof message, "the input ended before %s", what);
    } else {
        // A word holds no blank, tab or line end: those end it.
        constexpr int shown = 20;
        char found[4 * shown + 1];
        int at = 0;
        const int stop = word::end - word::start > shown ? word::start + shown : word::end;
        for (int i = word::start; i < stop; ++i) {
            const unsigned char ch = static_cast<unsigned char>(word::text[i]);
            const int room = static_cast<int>(sizeof found) - at;
            if (ch == '\\' || ch == '"')
                at += std::snprintf(found + at, room, "\\%c", ch);
            else if (ch >= 0x20 && ch < 0x7f)
                at += std::snprintf(found + at, room, "%c", ch);
            else
                at += std::snprintf(found + at, room, "\\%03o", ch);
        }
        found[at] = '\0';
        const bool more = word::end - word::start > shown || word::cut;
        std::snprintf(message, sizeof message, "expected a number for %s, found \"%s%s\"", what,
                      found, more ? "..." : "");
    }
    return fail(program, message);
}

// Flushes standard output and returns the exit status of a run that got to its end:
// 0, or 1 with a message when any of the output could not be written.
inline int finish(const char* program) {
    int reason = 0;
    if (std::fflush(stdout) != 0)
        reason = errno;
    else if (std::ferror(stdout))
        reason = write_errno != 0 ? write_errno : EIO;
    if (reason == 0)
        return 0;
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(reason));
    return 1;
}

}  // namespace console
