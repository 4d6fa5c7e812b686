// What the console knows of the terminal: whether a descriptor is one that the user sees,
// and where its cursor stands after what the console wrote there and read from it.
#pragma once

#include <cstddef>

namespace console {
namespace detail {

// Whether descriptor `fd` (0 to 2) is a terminal the user sees.
bool terminal(int fd);

// Notes bytes written to descriptor `fd` (1 or 2) that end with `last`.
void wrote(int fd, char last);

// Notes a read of `size` bytes from standard input, the last of them `last`; `cut` where
// the read filled all it asked for, and the line it came from goes on.
void note_read(std::size_t size, char last, bool cut);

// Whether output to the terminal on `fd` that begins a line of its own needs a line end
// first: after typed text without one (Ctrl-D in mid-line), and after a prompt too where
// `after_prompt_too`.
bool line_end_first(int fd, bool after_prompt_too);

}  // namespace detail
}  // namespace console
