// The one reader of standard input: its bytes as the reads deliver them, seen as one
// stream, whatever pieces they come in. Answers are taken by the number rule, and each one
// taken is handed to the messages, which may name it later.
#include "reader.h"

#include <cstring>

#include "console.h"
#include "messages.h"
#include "number.h"
#include "platform.h"
#include "terminal.h"

namespace console {
namespace detail {
namespace {

// The bytes read and not yet taken: buffer[at, end).
char buffer[4096];
std::size_t at = 0, end = 0;
bool exhausted = false;  // a read returned nothing: the input stays ended
int error = 0;           // errno of a read that failed; no read is tried after it
bool line_open = false;  // the last read filled the buffer without a line end: on a
                         // terminal in line mode, the rest of that line is still there
bool line_ended = true;  // the last byte read was a line end, or nothing was read

// The answer being read, apart from the buffer, and one byte more, to see whether an
// answer of the longest length goes on.
char item[answer_limit + 2];
std::size_t item_size = 0;

const Answer no_answer{""};
Failure last_failure = Failure::none;
const Answer* failed = &no_answer;
const Answer* glued_to = nullptr;   // the answer whose item ends where the failed one began
const Answer* just_read = nullptr;  // the answer whose item ends where the input stands

// Reads on into the empty buffer; false at the input's end or on a read error.
bool fill() {
    if (exhausted || error != 0)
        return false;
    begin_wait();
    const Read read = read_input(buffer, sizeof buffer);
    end_wait();
    if (read.size < 0) {
        error = read.error;
        return false;
    }
    if (read.size == 0) {
        exhausted = true;
        line_open = false;
        return false;
    }
    at = 0;
    end = static_cast<std::size_t>(read.size);
    line_ended = buffer[end - 1] == '\n';
    // Noted whole, before an end typed among the bytes cuts it: the Enter that handed the
    // read over has moved the cursor, and the rest of a line that filled the buffer is
    // still there. What follows the end on its line is dropped with the rest of the line.
    // A terminal in line mode echoed such a line whole before its first read: a read of
    // its rest moves the cursor no more, and what the program wrote since stays where it
    // left the cursor.
    const bool goes_on = line_open;
    line_open = end == sizeof buffer && buffer[end - 1] != '\n';
    if (!goes_on || !terminal(0) || !in_line_mode(0))
        note_read(buffer, end, line_open);
    if (read.ends_at < end) {
        exhausted = true;
        end = read.ends_at;
        if (end == 0)
            return false;
    }
    return true;
}

// Whether standard input is a terminal that hands over each byte as it is typed, not a
// line at a time. Asked at each read, as the user may change it meanwhile.
bool byte_by_byte() {
    return terminal(0) && !in_line_mode(0);
}

// Outside line mode, an item refused is read on to the end of its word, where a pipe
// would have it too (a blank, a line end or the input's end), so that its message
// quotes what was typed for it; and up to what the buffer holds.
void read_to_word_end() {
    while (byte_by_byte() && !exhausted && error == 0) {
        for (std::size_t i = at; i < end; ++i)
            if (number::space(static_cast<unsigned char>(buffer[i])))
                return;
        if (at > 0) {
            std::memmove(buffer, buffer + at, end - at);
            end -= at;
            at = 0;
        }
        if (end == sizeof buffer)
            return;
        begin_wait();
        const Read read = read_input(buffer + end, sizeof buffer - end);
        end_wait();
        if (read.size <= 0) {
            exhausted = read.size == 0;
            error = read.size < 0 ? read.error : 0;
            return;
        }
        note_read(buffer + end, static_cast<std::size_t>(read.size), false);
        line_ended = buffer[end + static_cast<std::size_t>(read.size) - 1] == '\n';
        if (read.ends_at < static_cast<std::size_t>(read.size)) {
            exhausted = true;
            end += read.ends_at;
            return;
        }
        end += static_cast<std::size_t>(read.size);
    }
}

// Why a read gave no byte: an error, or else the input's end.
Failure failure_of_empty_read() {
    return error != 0 ? Failure::read_error : Failure::ended;
}

}  // namespace

Failure failure() {
    return last_failure;
}

int read_errno() {
    return error;
}

const Answer& failed_answer() {
    return *failed;
}

const Answer* glued_answer() {
    return glued_to;
}

Held failed_item() {
    return {item, item_size};
}

Held unread() {
    return {buffer + at, end - at};
}

// After a read that filled the buffer, more may be there already.
bool more_may_follow() {
    return end == sizeof buffer && !exhausted;
}

void leave_input() {
    if (end > at)
        seek_input_back(end - at);
    if (line_open && terminal(0) && in_line_mode(0))
        drop_rest_of_line(0);
    else if (!line_ended && !exhausted && error == 0 && byte_by_byte() && take_rest_of_line(0))
        note_read("\n", 1, false);
    line_ended = true;
    at = end;
    line_open = false;
}

}  // namespace detail

using namespace detail;

bool read_byte(char& byte) {
    if (at == end && !fill()) {
        last_failure = failure_of_empty_read();
        return false;
    }
    byte = buffer[at++];
    // A CR LF is one line end there; a CR before anything else, or at the input's end, is
    // a CR.
    if (crlf_is_line_end && byte == '\r' && (at < end || fill()) && buffer[at] == '\n')
        byte = buffer[at++];
    just_read = nullptr;
    return true;
}

bool read_number(double& value, const Answer& answer) {
    last_failure = Failure::none;
    failed = &answer;
    glued_to = nullptr;
    item_size = 0;
    const Answer* before = just_read;
    just_read = nullptr;
    // White space skipped as "%lf" skips it, however much of it there is.
    for (;;) {
        while (at < end && number::space(static_cast<unsigned char>(buffer[at]))) {
            ++at;
            before = nullptr;
        }
        if (at < end)
            break;
        if (!fill()) {
            last_failure = failure_of_empty_read();
            return false;
        }
    }
    // The item, read on while all of it may still be one number; the bytes beyond it stay
    // in the buffer.
    number::Scan scan{};
    for (;;) {
        const std::size_t room = sizeof item - 1 - item_size;
        const std::size_t copied = end - at < room ? end - at : room;
        std::memcpy(item + item_size, buffer + at, copied);
        scan = number::scan(item, item_size + copied, false);
        if (scan.kind != number::Scan::more)
            break;
        at += copied;
        item_size += copied;
        if (item_size > answer_limit) {
            last_failure = Failure::too_long;
            return false;
        }
        if (!fill()) {
            if (error != 0) {
                last_failure = Failure::read_error;
                return false;
            }
            scan = number::scan(item, item_size, true);
            break;
        }
    }
    // The item is taken. One too long is refused here after answer_limit + 1 bytes, as in
    // the loop where it goes on past them, so that what stays of the input does not
    // depend on where the reads fell.
    at += scan.length - item_size;
    item_size = scan.length;
    if (item_size > answer_limit) {
        last_failure = Failure::too_long;
        return false;
    }
    if (scan.kind != number::Scan::number || !number::convert(item, item_size, value)) {
        read_to_word_end();
        last_failure = Failure::refused;
        glued_to = before;
        return false;
    }
    keep_answer(answer, item, item_size);
    just_read = &answer;
    return true;
}

}  // namespace console
