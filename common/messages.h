// What the reader hands to the messages: each answer taken, so that a later message can
// show what was typed for it.
#pragma once

#include <cstddef>

#include "console.h"

namespace console {
namespace detail {

// Keeps what was typed for `answer`: the `size` bytes of its item, as far as a message
// shows them.
void keep_answer(const Answer& answer, const char* item, std::size_t size);

}  // namespace detail
}  // namespace console
