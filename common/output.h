// What the messages need of the output: one way to tell a message.
#pragma once

namespace console {
namespace detail {

// Tells "program: message" on standard error, on a line of its own, after what was
// written to standard output and with the input left for the next reader.
void tell(const char* message);

}  // namespace detail
}  // namespace console
