// What differs from one system to the next under the reader and the terminal: a handful
// of calls, each system's in a file of its own (platform_posix.cpp, platform_windows.cpp),
// so that the logic above them is the same everywhere.
#pragma once

#include <cstddef>

namespace console {
namespace detail {

// What one read of standard input gave.
struct Read {
    std::ptrdiff_t size;  // bytes read, 0 at the input's end, or -1 on an error
    int error;            // errno of the failed read
    std::size_t ends_at;  // where an end of input typed among the bytes stands (a Ctrl-Z
                          // at a Windows console); `size` where there is none
};
// Reads up to `size` bytes of standard input into `bytes`, the very bytes of a file on
// every system, and again where a signal interrupted the read before it took any.
Read read_input(char* bytes, std::size_t size);

// Whether a CR LF of the input is one line end, as the system's text streams read it.
extern const bool crlf_is_line_end;

// Moves standard input back by `bytes`, so that the next reader of a regular file gets
// them; a pipe or a terminal cannot seek, and nothing changes there.
void seek_input_back(std::size_t bytes);

// Whether descriptor `fd` is a terminal (on Windows a console) that the user sees.
bool is_terminal(int fd);

// Whether the terminal on descriptor `fd` hands typed text over a line at a time.
bool in_line_mode(int fd);

// Takes and drops the bytes of `fd` up to and with the next line end, as long as they are
// there to be read at once.
void drop_rest_of_line(int fd);

}  // namespace detail
}  // namespace console
