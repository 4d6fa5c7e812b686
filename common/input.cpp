// The one reader of standard input: its bytes as the reads deliver them, seen as one
// stream, whatever pieces they come in. Answers are taken by the number rule.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/console.h"
#include "common/internal.h"
#include "common/number.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace console {
namespace detail {
namespace {

// The bytes read and not yet taken: buffer[at, end).
char buffer[4096];
std::size_t at = 0, end = 0;
bool ended = false;  // a read returned nothing: the input stays ended
int error = 0;       // errno of a read that failed; no read is tried after it

// The answer being read, apart from the buffer, and one byte more, to see whether an
// answer of the longest length goes on.
char item[answer_limit + 2];
std::size_t item_size = 0;

Failure last_failure = Failure::none;

// Reads on into the empty buffer; false at the input's end or on a read error.
bool fill() {
    if (ended || error != 0)
        return false;
    for (;;) {
#if defined(_WIN32)
        const int n = _read(0, buffer, sizeof buffer);
#else
        const ssize_t n = read(0, buffer, sizeof buffer);
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) {
            ended = true;
            return false;
        }
        at = 0;
        end = static_cast<std::size_t>(n);
        typed(end, buffer[end - 1]);
        return true;
    }
}

Failure stopped() {
    return error != 0 ? Failure::read_error : Failure::ended;
}

}  // namespace

Failure failure() {
    return last_failure;
}

int read_errno() {
    return error;
}

void found_text(char* out, std::size_t room) {
    constexpr std::size_t shown = 20;
    // The refused item, then what follows it in its word, as far as it was read.
    char text[shown + 1];
    std::size_t n = item_size < shown ? item_size : shown;
    std::memcpy(text, item, n);
    std::size_t next = at;
    while (n < shown + 1 && next < end && !number::space(static_cast<unsigned char>(buffer[next])))
        text[n++] = buffer[next++];
    const bool more = item_size > shown || n > shown;
    if (n > shown)
        n = shown;
    // Escaped as C escapes a string: a quote and a backslash behind a backslash, every
    // byte that is not printable ASCII as three octal digits, so that nothing from the
    // input reaches the terminal as a control byte.
    std::size_t put = 0;
    for (std::size_t i = 0; i < n && put + 5 < room; ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '\\' || ch == '"') {
            out[put++] = '\\';
            out[put++] = static_cast<char>(ch);
        } else if (ch >= 0x20 && ch < 0x7f) {
            out[put++] = static_cast<char>(ch);
        } else {
            out[put++] = '\\';
            out[put++] = static_cast<char>('0' + (ch >> 6));
            out[put++] = static_cast<char>('0' + ((ch >> 3) & 7));
            out[put++] = static_cast<char>('0' + (ch & 7));
        }
    }
    for (const char* dots = more ? "..." : ""; *dots != '\0' && put + 1 < room; ++dots)
        out[put++] = *dots;
    out[put] = '\0';
}

void give_back() {
#if !defined(_WIN32)
    // What the program did not take stays for the next reader of a regular file. A pipe
    // or a terminal cannot seek (ESPIPE), and its bytes, once read, are gone.
    if (end > at)
        lseek(0, -static_cast<off_t>(end - at), SEEK_CUR);
#endif
    at = end;
}

}  // namespace detail

using namespace detail;

bool read_byte(char& byte) {
    if (at == end && !fill()) {
        last_failure = stopped();
        return false;
    }
    byte = buffer[at++];
    return true;
}

bool read_number(double& value) {
    last_failure = Failure::none;
    item_size = 0;
    // White space skipped as "%lf" skips it, however much of it there is.
    for (;;) {
        while (at < end && number::space(static_cast<unsigned char>(buffer[at])))
            ++at;
        if (at < end)
            break;
        if (!fill()) {
            last_failure = stopped();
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
    if (scan.length > answer_limit) {
        last_failure = Failure::too_long;
        return false;
    }
    at += scan.length - item_size;
    item_size = scan.length;
    if (scan.kind == number::Scan::number && number::convert(item, item_size, value))
        return true;
    last_failure = Failure::refused;
    return false;
}

}  // namespace console
