// What the terminal shows: whether a descriptor is one, and where its cursor stands.
#include "terminal.h"

#include <cstdio>
#include <cstring>

#include "platform.h"

namespace console {
namespace detail {
namespace {

// Where the cursor stands on a terminal, as far as the console can tell from what it
// wrote there, from the echo of what it read from it, and from a resume after a stop.
enum class Cursor {
    line_start,    // at the start of a line
    after_prompt,  // after a prompt, which ends in no line end
    after_typed,   // after typed text that did not end in a line end (Ctrl-D in mid-line)
};

signed char known[3] = {-1, -1, -1};
// The cursor of the terminal on standard output and on standard error; where both are
// one terminal, both stand for its one cursor.
Cursor where[3] = {Cursor::line_start, Cursor::line_start, Cursor::line_start};

// Bytes the terminal of standard input held typed when the last prompt was written: their
// echo stands before the prompt, and reading them moves the cursor no more.
std::size_t typed_ahead = 0;

// The prompt that waits for its answer, and what was typed after it on its row, as echoed:
// what a resume shows again.
const char* waiting_prompt = nullptr;
char typed[4096];
std::size_t typed_size = 0;
bool typed_whole = true;  // false where the row's text went beyond `typed`

// Moves the cursor of the terminal on `fd` (0 to 2): the one of each output descriptor on
// the same terminal. Asked at each move, as a descriptor may have been opened anew.
void move(int fd, Cursor to) {
    for (int out = 1; out <= 2; ++out)
        if (terminal(out) && same_terminal(out, fd))
            where[out] = to;
}

// A resume after a stop: the shell has written its job lines and left the cursor at the
// start of a row; where the waiting prompt was shown again, it stands after it.
void take_resume() {
    const int mark = resumed();
    if (mark == 0)
        return;
    for (int out = 1; out <= 2; ++out)
        where[out] = Cursor::line_start;
    if (mark == 2)
        move(1, typed_whole && typed_size > 0 ? Cursor::after_typed : Cursor::after_prompt);
}

}  // namespace

// Asked of the system once for each descriptor.
bool terminal(int fd) {
    if (known[fd] < 0)
        known[fd] = is_terminal(fd);
    return known[fd] == 1;
}

void watch_terminal() {
    if (terminal(0) || terminal(1) || terminal(2))
        watch_resume();
}

// Input typed at a terminal is echoed as it comes, before a prompt written later.
void before_prompt(const char* text) {
    take_resume();
    typed_ahead = terminal(0) ? waiting_input(0) : 0;
    waiting_prompt = terminal(1) ? text : nullptr;
    typed_size = 0;
    typed_whole = true;
}

// Only what goes to the terminal moves its cursor. A prompt never ends in a line end;
// result lines and messages always do.
void wrote(int fd, char last) {
    take_resume();
    if (terminal(fd))
        move(fd, last == '\n' ? Cursor::line_start : Cursor::after_prompt);
    if (last == '\n' && fd == 1)
        waiting_prompt = nullptr;
}

// A terminal in line mode hands over typed input a line at a time, once it is typed and
// echoed whole: the cursor stands at the start of a line after a line end (and after a
// read cut short by its own size, whose line was ended with Enter like any), and after
// the text where Ctrl-D handed over a line without one. Outside line mode each byte is
// echoed as it is typed, and the cursor stands after the last one read. What the terminal
// does not echo (ECHO off) moves it not at all, but for a line end echoed alone (ECHONL);
// nor does what was echoed before the prompt.
void note_read(const char* bytes, std::size_t size, bool cut) {
    take_resume();
    if (size == 0 || !terminal(0))
        return;
    if (size <= typed_ahead) {
        typed_ahead -= size;
        return;
    }
    typed_ahead = 0;
    const Echo echo = echo_of(0);
    const bool line_ended = bytes[size - 1] == '\n' || cut;
    if (echo.text) {
        move(0, line_ended ? Cursor::line_start : Cursor::after_typed);
        // The row's text as echoed: what follows its last line end.
        const void* newline = std::memchr(bytes, '\n', size);
        if (line_ended || newline != nullptr) {
            typed_size = 0;
            typed_whole = true;
        }
        if (!line_ended) {
            std::size_t from = size;
            while (from > 0 && bytes[from - 1] != '\n')
                --from;
            // A control byte as the terminal echoes it (^A), so that none reaches the
            // terminal as a control byte when the row is shown again.
            for (std::size_t i = from; i < size && typed_whole; ++i) {
                const unsigned char byte = static_cast<unsigned char>(bytes[i]);
                const bool control = (byte < 0x20 && byte != '\t') || byte == 0x7f;
                if (typed_size + (control ? 2 : 1) > sizeof typed) {
                    typed_whole = false;
                } else if (control) {
                    typed[typed_size++] = '^';
                    typed[typed_size++] = static_cast<char>(byte ^ 0x40);
                } else {
                    typed[typed_size++] = static_cast<char>(byte);
                }
            }
        }
    } else if (echo.line_end && line_ended) {
        move(0, Cursor::line_start);
    } else if (line_ended) {
        // Enter moved the cursor not: what follows on the row needs a line end first.
        for (int out = 1; out <= 2; ++out)
            if (terminal(out) && same_terminal(out, 0) && where[out] != Cursor::line_start)
                where[out] = Cursor::after_typed;
    }
}

// The prompt is shown again only where it went to a terminal, with the row's typed text
// as far as it was kept whole.
void begin_wait() {
    take_resume();
    if (waiting_prompt == nullptr)
        return;
    const Text texts[2] = {{waiting_prompt, std::strlen(waiting_prompt)},
                           {typed, typed_whole ? typed_size : 0}};
    show_on_resume(texts, 2);
}

void end_wait() {
    show_on_resume(nullptr, 0);
    take_resume();
}

bool line_end_first(int fd, bool after_prompt_too) {
    take_resume();
    if (!terminal(fd))
        return false;
    return where[fd] == Cursor::after_typed ||
           (after_prompt_too && where[fd] == Cursor::after_prompt);
}

bool console_at_row_start(int fd) {
    if (!terminal(fd))
        return false;
    std::fflush(fd == 1 ? stdout : stderr);
    return cursor_column(fd) == 0;
}

}  // namespace detail
}  // namespace console
