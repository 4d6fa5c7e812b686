// The one reader of standard input: its bytes as the reads deliver them, seen as one
// stream, whatever pieces they come in. Answers are taken by the number rule, and what
// was typed for each is kept for the messages that name it.
#include <cerrno>
#include <cstring>

#include "common/console.h"
#include "common/internal.h"
#include "common/number.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <stdio.h>  // SEEK_CUR
#include <windows.h>
#else
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace console {
namespace detail {
namespace {

constexpr std::size_t shown = shown_bytes;  // bytes of typed text a message shows at most

// The bytes read and not yet taken: buffer[at, end).
char buffer[4096];
std::size_t at = 0, end = 0;
bool ended = false;      // a read returned nothing: the input stays ended
int error = 0;           // errno of a read that failed; no read is tried after it
bool line_open = false;  // the last read filled the buffer without a line end: on a
                         // terminal in line mode, the rest of that line is still there

// The answer being read, apart from the buffer, and one byte more, to see whether an
// answer of the longest length goes on.
char item[answer_limit + 2];
std::size_t item_size = 0;

// What was typed for each answer, as far as a message shows it.
struct Answer {
    const char* what;
    char text[shown + 1];
    std::size_t size;  // bytes of the item kept in text (shown + 1 at most)
};
constexpr std::size_t kept_answers = 8;
Answer answers[kept_answers];
std::size_t answer_count = 0;  // answers read; the last kept_answers of them are kept

Failure last_failure = Failure::none;
const char* failed_what = "";
const Answer* glued_to = nullptr;   // the answer whose item ends where the failed one began
const Answer* just_read = nullptr;  // the answer whose item ends where the input stands

#if defined(_WIN32)
HANDLE handle(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Reads up to `size` bytes of descriptor `fd`. At a console, the bytes as typed, a Ctrl-Z
// among them wherever it stands: ReadFile, which _read calls, hands over nothing for a
// line that begins with one, so that neither the Enter after it nor a rest of the line
// beyond the read would show. A read that Ctrl-C broke off hands over nothing.
int read_some(int fd, char* into, std::size_t size) {
    if (!terminal(fd))
        return _read(fd, into, static_cast<unsigned>(size));
    DWORD got = 0;
    if (ReadConsoleA(handle(fd), into, static_cast<DWORD>(size), &got, nullptr) != 0)
        return static_cast<int>(got);
    if (GetLastError() == ERROR_OPERATION_ABORTED)
        return 0;
    errno = EIO;
    return -1;
}
#endif

// Reads on into the empty buffer; false at the input's end or on a read error.
//
// On Windows standard input is read in binary mode, so that the buffer holds the very
// bytes of a file and what is given back of it is counted in them; read_byte reads a
// CR LF as one line end, as text mode does, and at the console a Ctrl-Z ends the input:
// what follows it on its line is dropped with the rest of that line.
bool fill() {
    if (ended || error != 0)
        return false;
#if defined(_WIN32)
    static const bool binary = _setmode(0, _O_BINARY) != -1;
    (void)binary;
#endif
    for (;;) {
#if defined(_WIN32)
        const int n = read_some(0, buffer, sizeof buffer);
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
            line_open = false;
            return false;
        }
        at = 0;
        end = static_cast<std::size_t>(n);
        // Noted whole, before a Ctrl-Z cuts it: the Enter that handed the read over has
        // moved the cursor, and the rest of a line that filled the buffer is still there.
        line_open = end == sizeof buffer && buffer[end - 1] != '\n';
        typed(end, buffer[end - 1], line_open);
#if defined(_WIN32)
        const void* stop = terminal(0) ? std::memchr(buffer, '\x1a', end) : nullptr;
        if (stop != nullptr) {
            ended = true;
            end = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer);
            if (end == 0)
                return false;
        }
#endif
        return true;
    }
}

Failure stopped() {
    return error != 0 ? Failure::read_error : Failure::ended;
}

// Writes `n` bytes into `out` between double quotes, escaped as C escapes a string: a
// quote and a backslash behind a backslash, every byte that is not printable ASCII as
// three octal digits, so that nothing from the input reaches the terminal as a control
// byte; then "..." where `more` follows. `out` has room for quoted_size bytes.
void quote(char* out, const char* bytes, std::size_t n, bool more) {
    std::size_t put = 0;
    out[put++] = '"';
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ch = static_cast<unsigned char>(bytes[i]);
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
    for (const char* dots = more ? "..." : ""; *dots != '\0'; ++dots)
        out[put++] = *dots;
    out[put++] = '"';
    out[put] = '\0';
}

// Appends to `text` (which holds `n` bytes) `size` bytes from `from`, as far as room for
// shown + 1 bytes in all goes, and returns how many it holds then.
std::size_t copy(char* text, std::size_t n, const char* from, std::size_t size) {
    for (std::size_t i = 0; i < size && n < shown + 1; ++i)
        text[n++] = from[i];
    return n;
}

// Same names: the programs name their answers with strings of their own.
bool same(const char* a, const char* b) {
    while (*a != '\0' && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// A word of a message, as far as it was read: `size` bytes, and whether the word may go
// on past them.
struct Word {
    std::size_t size;
    bool may_go_on;
};

// Appends to `text` (which holds `n` bytes) the bytes from buffer[at] on up to the end of
// their word, as far as they were read: never more than shown + 1 in all. Where they run
// to the end of a read that filled the buffer, the word may go on in bytes not yet read,
// and no more is read for a message.
Word rest_of_word(char* text, std::size_t n) {
    std::size_t next = at;
    while (n < shown + 1 && next < end && !number::space(static_cast<unsigned char>(buffer[next])))
        text[n++] = buffer[next++];
    return {n, n <= shown && next == end && end == sizeof buffer && !ended};
}

// Quotes `text` of `n` bytes, cut at `shown` bytes, with "..." after them where more
// follows or `may_go_on`.
void quote_cut(char* out, const char* text, std::size_t n, bool may_go_on = false) {
    quote(out, text, n < shown ? n : shown, n > shown || may_go_on);
}

}  // namespace

Failure failure() {
    return last_failure;
}

int read_errno() {
    return error;
}

const char* failed_answer() {
    return failed_what;
}

const char* glued_answer() {
    return glued_to != nullptr ? glued_to->what : nullptr;
}

void found_text(char* out) {
    char text[shown + 1];
    const Word word = rest_of_word(text, copy(text, 0, item, item_size));
    quote_cut(out, text, word.size, word.may_go_on);
}

// The failed item lies in `item`, and what follows it in the buffer.
void glued_text(char* out) {
    char text[shown + 1];
    Word word{0, false};
    if (glued_to != nullptr)
        word = rest_of_word(
            text, copy(text, copy(text, 0, glued_to->text, glued_to->size), item, item_size));
    quote_cut(out, text, word.size, word.may_go_on);
}

bool answer_text(const char* what, char* out) {
    const std::size_t oldest = answer_count > kept_answers ? answer_count - kept_answers : 0;
    for (std::size_t i = answer_count; i-- > oldest;) {
        const Answer& answer = answers[i % kept_answers];
        if (same(answer.what, what)) {
            quote_cut(out, answer.text, answer.size);
            return true;
        }
    }
    return false;
}

#if !defined(_WIN32)
// Reads byte by byte, so that nothing beyond the line's end is taken, and only while a
// byte is there: it never waits for what the user has not typed.
void drop_rest_of_line(int fd) {
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 0) != 1 || (ready.revents & POLLIN) == 0)
            return;
        char byte;
        const ssize_t n = read(fd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 1 || byte == '\n')
            return;
    }
}

namespace {

// Whether `fd`, a terminal, hands over typed input a line at a time.
bool line_mode(int fd) {
    termios mode;
    return tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
}

}  // namespace
#else
// A console in line mode has the rest of an entered line already, and a read hands over
// at most what is left of that line: these reads never wait, and never take a line typed
// after it.
void drop_rest_of_line(int fd) {
    char rest[4096];
    int n;
    while ((n = read_some(fd, rest, sizeof rest)) > 0 && rest[n - 1] != '\n') {
    }
}

namespace {

bool line_mode(int fd) {
    DWORD mode = 0;
    return GetConsoleMode(handle(fd), &mode) != 0 && (mode & ENABLE_LINE_INPUT) != 0;
}

}  // namespace
#endif

void give_back() {
    // What the program did not take stays for the next reader of a regular file. A pipe
    // or a terminal cannot seek (ESPIPE), and its bytes, once read, are gone.
#if defined(_WIN32)
    if (end > at)
        _lseeki64(0, -static_cast<long long>(end - at), SEEK_CUR);
#else
    if (end > at)
        lseek(0, -static_cast<off_t>(end - at), SEEK_CUR);
#endif
    // On a terminal or console in line mode, the rest of the last line typed is the
    // program's too: none of it may reach the shell as a command. Lines typed ahead beyond
    // it stay.
    if (line_open && terminal(0) && line_mode(0))
        drop_rest_of_line(0);
    at = end;
    line_open = false;
}

}  // namespace detail

using namespace detail;

bool read_byte(char& byte) {
    if (at == end && !fill()) {
        last_failure = stopped();
        return false;
    }
    byte = buffer[at++];
#if defined(_WIN32)
    // A CR LF is one line end; a CR before anything else, or at the input's end, is a CR.
    if (byte == '\r' && (at < end || fill()) && buffer[at] == '\n')
        byte = buffer[at++];
#endif
    just_read = nullptr;
    return true;
}

bool read_number(double& value, const char* what) {
    last_failure = Failure::none;
    failed_what = what;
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
        last_failure = Failure::refused;
        glued_to = before;
        return false;
    }
    // Kept for the messages: the newest answers, each in the place of the oldest.
    Answer& kept = answers[answer_count++ % kept_answers];
    kept.what = what;
    kept.size = copy(kept.text, 0, item, item_size);
    just_read = &kept;
    return true;
}

}  // namespace console
