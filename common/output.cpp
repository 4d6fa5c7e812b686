// What the console writes: prompts, results, messages, and the end of a run.
#include "output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "reader.h"
#include "terminal.h"

namespace console {
namespace {

// The name that heads every message, given once by the program.
const char* program_name = "";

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

// Through the same conversions as the results, so that a failure of it is noted as theirs.
void print_out(const char* format, ...) {
    va_list args;
    va_start(args, format);
    note_write(std::vprintf(format, args) < 0);
    va_end(args);
}

// Where typed text without a line end leaves the cursor on the terminal, a prompt or a
// result line starts on a line of its own; where the console says its cursor is at the
// start of a row already, it needs none.
void start_line_on_stdout() {
    if (detail::line_end_first(1, false) && !detail::console_at_row_start(1))
        print_out("\n");
}

}  // namespace

void begin(const char* program) {
    program_name = program;
    detail::watch_terminal();
}

// Flushed, so that the user sees the prompt before the program blocks on the read that
// follows. Prompts after a prompt stay on its line, as answers typed ahead on one line
// leave them.
void prompt(const char* text) {
    start_line_on_stdout();
    detail::before_prompt(text);
    const bool failed = std::fputs(text, stdout) < 0;
    note_write(std::fflush(stdout) != 0 || failed);
    detail::wrote(1, ' ');
}

// Where standard output is line-buffered (a terminal), the line is written at once. A
// console that moved its cursor on to the next row as the line filled its row gets no line
// end of the line's own.
void print(const char* format, ...) {
    start_line_on_stdout();
    char line[256];
    va_list args;
    va_start(args, format);
    const int size = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (size < 0 || static_cast<std::size_t>(size) >= sizeof line) {
        va_start(args, format);
        note_write(std::vprintf(format, args) < 0);
        va_end(args);
    } else {
        // Written by its size: a character of vornask-cyclic's may be a zero byte.
        const bool line_end = size > 0 && line[size - 1] == '\n';
        const std::size_t text = static_cast<std::size_t>(size) - (line_end ? 1 : 0);
        note_write(std::fwrite(line, 1, text, stdout) != text);
        if (line_end && !detail::console_at_row_start(1))
            note_write(std::fputs("\n", stdout) < 0);
    }
    detail::wrote(1, '\n');
}

// A write error is told like any failure, on a line of its own.
int finish() {
    int reason = 0;
    if (std::fflush(stdout) != 0)
        reason = errno;
    else if (write_failed)
        reason = write_errno != 0 ? write_errno : EIO;
    if (reason == 0) {
        detail::leave_input();
        return 0;
    }
    return fail("write error: %s", std::strerror(reason));
}

namespace detail {

// The message on a line of its own, and never after a blank one. Standard output is
// flushed first, so what was written before stays and comes first.
void tell(const char* message) {
    note_write(std::fflush(stdout) != 0);
    leave_input();
    const bool first = line_end_first(2, true) && !console_at_row_start(2);
    std::fprintf(stderr, "%s%s: %s", first ? "\n" : "", program_name, message);
    if (!console_at_row_start(2))
        std::fputs("\n", stderr);
    wrote(2, '\n');
}

}  // namespace detail
}  // namespace console
