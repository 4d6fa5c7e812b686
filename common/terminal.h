// What the console knows of the terminal: whether a descriptor is one that the user sees,
// and where its cursor stands after what the console wrote there and read from it.
#pragma once

#include <cstddef>

namespace console {
namespace detail {

// Whether descriptor `fd` (0 to 2) is a terminal the user sees.
bool terminal(int fd);

// Watches for a resume after a stop, where the console has a terminal to keep.
void watch_terminal();

// Notes that the prompt `text` is about to be written to standard output: what the
// terminal of standard input holds typed at that moment was echoed before it.
void before_prompt(const char* text);

// Notes bytes written to descriptor `fd` (1 or 2) that end with `last`.
void wrote(int fd, char last);

// Notes a read of `size` bytes from standard input at `bytes`; `cut` where the read filled
// all it asked for, and the line it came from goes on.
void note_read(const char* bytes, std::size_t size, bool cut);

// Around each read of standard input that may wait: while it waits, a resume after a stop
// shows the waiting prompt again.
void begin_wait();
void end_wait();

// Whether output to the terminal on `fd` that begins a line of its own needs a line end
// first: after typed text without one (Ctrl-D in mid-line), and after a prompt too where
// `after_prompt_too`.
bool line_end_first(int fd, bool after_prompt_too);

// Whether the console on `fd` says that its cursor stands at the start of a row, where
// it can say (a Windows console, which moves the cursor on to the next row once a row
// is full); false elsewhere. What stdio holds for `fd` is written first.
bool console_at_row_start(int fd);

}  // namespace detail
}  // namespace console
