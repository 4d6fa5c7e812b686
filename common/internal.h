// What the console's own sources share: where the cursor stands on the terminal, and what
// the reader knows of a read that failed. Never included by a program.
#pragma once

#include <cstddef>

namespace console {
namespace detail {

// Whether descriptor `fd` (0 to 2) is a terminal the user sees.
bool terminal(int fd);

// Where the cursor stands on the terminal, as far as the console can tell from what it
// wrote there and from the echo of what it read from it.
enum class Cursor {
    line_start,    // at the start of a line
    after_prompt,  // after a prompt, which ends in no line end
    after_typed,   // after typed text that did not end in a line end (Ctrl-D in mid-line)
};
Cursor cursor();
// Notes bytes written to descriptor `fd` (1 or 2) that end with `last`.
void wrote(int fd, char last);
// Notes `size` bytes read from standard input, the last of them `last`.
void typed(std::size_t size, char last);

// Why the last read failed.
enum class Failure {
    none,
    read_error,  // errno in read_errno()
    ended,       // the input ended before an answer began
    refused,     // what was found is not a number
    too_long,    // an answer longer than answer_limit bytes
};
constexpr std::size_t answer_limit = 65535;
Failure failure();
int read_errno();
// The text where a refused answer began, escaped for a message, cut at `shown` bytes of
// the input, with "..." where more is known to follow in the same word.
void found_text(char* out, std::size_t room);

// Before the program ends: gives back to a regular file what was read but not taken.
void give_back();

}  // namespace detail
}  // namespace console
