// What the terminal shows: whether a descriptor is one, and where its cursor stands.
#include "terminal.h"

#include "platform.h"

namespace console {
namespace detail {
namespace {

// Where the cursor stands on the terminal, as far as the console can tell from what it
// wrote there and from the echo of what it read from it.
enum class Cursor {
    line_start,    // at the start of a line
    after_prompt,  // after a prompt, which ends in no line end
    after_typed,   // after typed text that did not end in a line end (Ctrl-D in mid-line)
};

signed char known[3] = {-1, -1, -1};
Cursor where = Cursor::line_start;

}  // namespace

// Asked of the system once for each descriptor.
bool terminal(int fd) {
    if (known[fd] < 0)
        known[fd] = is_terminal(fd);
    return known[fd] == 1;
}

// Only what goes to the terminal moves its cursor. A prompt never ends in a line end;
// result lines and messages always do.
void wrote(int fd, char last) {
    if (terminal(fd))
        where = last == '\n' ? Cursor::line_start : Cursor::after_prompt;
}

// A terminal hands over typed input a line at a time, once it is typed and echoed whole:
// the cursor stands at the start of a line after a line end (and after a read cut short
// by its own size, whose line was ended with Enter like any), and after the text where
// Ctrl-D handed over a line without one.
void note_read(std::size_t size, char last, bool cut) {
    if (size > 0 && terminal(0))
        where = last == '\n' || cut ? Cursor::line_start : Cursor::after_typed;
}

// Standard output and standard error may be one terminal: the cursor is the one both
// write at.
bool line_end_first(int fd, bool after_prompt_too) {
    if (!terminal(fd))
        return false;
    return where == Cursor::after_typed || (after_prompt_too && where == Cursor::after_prompt);
}

}  // namespace detail
}  // namespace console
