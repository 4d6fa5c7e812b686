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
// Notes `size` bytes read from standard input, the last of them `last`; `cut` where the
// read filled all it asked for, and the line it came from goes on.
void typed(std::size_t size, char last, bool cut);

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
// The answer the last read_number was for ("the width").
const char* failed_answer();
// Where the refused bytes follow an earlier answer's number in one word: that answer
// ("the length"); nullptr elsewhere.
const char* glued_answer();

// Quoted text for messages, escaped, cut at shown_bytes of the input with "..." where
// more follows or may follow, and written into `out`, which holds quoted_size bytes. Only
// bytes already read are shown: none is waited for, so a word that runs to the end of a
// full read ends in "..." too.
constexpr std::size_t shown_bytes = 20;
constexpr std::size_t quoted_size = 4 * shown_bytes + 6;  // quotes, "..." and the end
// The refused item and what follows it in its word.
void found_text(char* out);
// The glued earlier answer, from where it began to the end of the word.
void glued_text(char* out);
// What was taken for the answer called `what`; false where there is none.
bool answer_text(const char* what, char* out);

// Takes and drops the bytes of `fd` up to and with the next line end, as long as they are
// there to be read at once.
void drop_rest_of_line(int fd);

// Before the program ends: gives back to a regular file what was read but not taken, and
// takes the rest of the line last typed at a terminal.
void give_back();

}  // namespace detail
}  // namespace console
