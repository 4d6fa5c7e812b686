// What the reader of standard input tells the rest of the console: why the last read
// failed, the bytes around the failure for its message, and how the input is left for
// the next reader when the program ends.
#pragma once

#include <cstddef>

#include "console.h"

namespace console {
namespace detail {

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
// The answer the last read_number was for.
const Answer& failed_answer();
// Where the refused bytes follow an earlier answer's number in one word: that answer;
// nullptr elsewhere.
const Answer* glued_answer();

// Bytes the reader holds.
struct Held {
    const char* bytes;
    std::size_t size;
};
// The item that read_number refused or found too long.
Held failed_item();
// What was read and not taken, from where the input stands.
Held unread();
// Whether input not read yet may follow what unread() holds. A message shows only what
// was read, and never waits for more.
bool more_may_follow();

// Before the program ends: gives back to a regular file what was read but not taken, and
// takes the rest of the line last typed at a terminal in line mode, so that none of it
// reaches the shell as a command.
void leave_input();

}  // namespace detail
}  // namespace console
