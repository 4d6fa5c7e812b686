// Console conventions that the vornask programs share: a prompt is on the screen before
// the program waits for its answer, a failure is told in one line on standard error with
// exit status 1, and output that could not be written never ends in status 0.
#pragma once

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

#include <cstdint>
#else
#include <unistd.h>
#endif

namespace console {

// Whether descriptor `fd` (0 to 2) is a terminal the user sees. On Windows only a real
// console counts: the NUL device is a character device too, but nobody sees it. Asked once
// for each descriptor.
inline bool terminal(int fd) {
    static signed char known[3] = {-1, -1, -1};
    if (known[fd] < 0) {
#if defined(_WIN32)
        const std::intptr_t handle = _get_osfhandle(fd);
        DWORD mode = 0;
        known[fd] = handle != -1 && GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
#else
        known[fd] = isatty(fd) == 1;
#endif
    }
    return known[fd] == 1;
}

// Where the cursor stands on the terminal, as far as the program can tell, so that a
// message starts at the beginning of a line and never after a blank one. The prompts (when
// standard output is the terminal) and the echo of what the user types (when standard
// input is) are what moves it. A terminal hands input over a line at a time, echoed as it
// is typed: a byte taken at the start of a line came from a line typed after everything
// that went before, and that line ends in a line end, unless the user ended the input
// (Ctrl-D) in the middle of it.
namespace cursor {

inline bool at_line_start = true;        // after the last prompt shown, or when the program began
inline bool typed = false;               // a line was typed since then
inline bool input_at_line_start = true;  // the next byte taken starts a line of input
inline bool input_ended = false;         // a read met the end of the input

}  // namespace cursor

// Notes a byte taken from standard input.
inline void took(int ch) {
    if (!terminal(0))
        return;
    if (cursor::input_at_line_start)
        cursor::typed = true;
    cursor::input_at_line_start = ch == '\n';
}

inline bool cursor_at_line_start() {
    if (!cursor::typed)
        return cursor::at_line_start;
    return !cursor::input_ended || cursor::input_at_line_start;
}

// Why the first write that failed could not be written. The dialogue goes on, since it
// may still be of use, and the failure is told at the end, when errno may long have been
// overwritten.
inline int write_errno = 0;

// Notes why output failed, the first time it does.
inline void note_write_error() {
    if (write_errno == 0 && std::ferror(stdout))
        write_errno = errno;
}

// Writes a prompt without a line end and flushes it, so that the user sees it before
// the program blocks on the read that follows.
inline void prompt(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    note_write_error();
    if (terminal(1)) {
        cursor::at_line_start = false;  // no prompt ends in a line end
        cursor::typed = false;
    }
}

// Writes a result with std::printf's conversions. Where standard output is line-buffered
// (a terminal), the line is written at once, and a failure is noted for the end.
#if defined(__GNUC__) && !defined(_WIN32)
__attribute__((format(printf, 1, 2)))
#endif
inline void
print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    note_write_error();
}

// Writes "program: message" on standard error and returns the exit status for it. On a
// terminal where the cursor does not stand at the start of a line (on a prompt's line
// after Ctrl-D, say), a line end comes first, so that the message has a line of its own.
// Standard output is flushed first, so what was written before stays and comes first.
inline int fail(const char* program, const char* message) {
    std::fflush(stdout);
    if (terminal(2) && !cursor_at_line_start())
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

// The longest answer read at once; a number that runs past it is refused.
#define VORNASK_WORD_LIMIT 65535
#define VORNASK_TEXT(x) #x
#define VORNASK_NUMBER_TEXT(x) VORNASK_TEXT(x)
constexpr int limit = VORNASK_WORD_LIMIT;
// The bytes of a word, and how many were read: "%" and the room for them go before it.
#define VORNASK_WORD_BYTES "[^ \t\n\v\f\r]%n"
// The conversion that reads a word from its start, up to the limit.
constexpr char whole_word[] = "%" VORNASK_NUMBER_TEXT(VORNASK_WORD_LIMIT) VORNASK_WORD_BYTES;

inline char text[limit + 1];
inline int start = 0, end = 0;  // the unread rest of the word: text[start, end)
inline bool cut = false;        // the word goes on in the input past text[end]
inline bool too_long = false;   // the last read failed on an answer longer than the limit

// The white space that "%lf" skips and that ends a word.
inline bool blank(int ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Reads on in the word, after text[0, end), as far as the limit allows.
inline void fill() {
    char rest[32];
    if (end > 0)
        std::snprintf(rest, sizeof rest, "%%%d%s", limit - end, VORNASK_WORD_BYTES);
    int taken = 0;
    if (std::scanf(end == 0 ? whole_word : rest, word::text + end, &taken) == 1)
        end += taken;
    // Short of the limit the word ended at a blank or at the end of the input. Which one
    // is told by the next byte, which is there to be taken at once: the blank that ended
    // the word, put back, or the end of the input, which stays ended. On a terminal that
    // tells where the cursor stands.
    cut = false;
    if (end == limit || terminal(0)) {
        const int next = std::getc(stdin);
        std::ungetc(next, stdin);
        if (next == EOF)
            cursor::input_ended = true;
        cut = end == limit && next != EOF && !blank(next);
    }
}

}  // namespace word

// Reads one number into `value`; false when the input ended, could not be read, or did
// not hold a number there.
inline bool read_number(double& value) {
    word::too_long = false;
    if (word::start == word::end) {
        // White space skipped as "%lf" skips it, however much of it there is.
        int ch;
        while ((ch = std::getc(stdin)) != EOF && word::blank(ch))
            took(ch);
        if (ch == EOF) {
            cursor::input_ended = true;
            return false;
        }
        took(ch);
        std::ungetc(ch, stdin);
        word::start = word::end = 0;
        word::fill();
    } else if (word::cut && word::start > 0) {
        // The rest of a word that went on past the limit goes to the front, and the word
        // is read on: only an answer that is itself longer than the limit is refused.
        word::end -= word::start;
        std::memmove(word::text, word::text + word::start, static_cast<size_t>(word::end));
        word::start = 0;
        word::fill();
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
        std::snprintf(message, sizeof message, "the answer for %s is longer than %d bytes", what,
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
