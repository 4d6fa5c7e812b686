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

// Takes and drops the bytes of `fd` up to and with the next line end, waiting for them to
// be typed: a terminal outside line mode hands each byte over as it comes. True where it
// took a line end.
bool take_rest_of_line(int fd);

// What the terminal on descriptor `fd` echoes of what is typed at it, as its settings say
// now: the text (ECHO), and a line end where the text is not echoed (ECHONL).
struct Echo {
    bool text;
    bool line_end;
};
Echo echo_of(int fd);

// Whether descriptors `a` and `b` are the same terminal, one screen and one cursor.
bool same_terminal(int a, int b);

// How many bytes the terminal on `fd` holds typed and not read yet: in line mode, those of
// whole lines only.
std::size_t waiting_input(int fd);

// The column of the console's cursor on `fd`, where the system can tell (a Windows
// console); -1 elsewhere.
long cursor_column(int fd);

// A handler for the resume after a stop (SIGCONT), and nothing more: every other signal
// keeps its action. A resume sets a mark that resumed() takes, and while the reader waits
// (between show_on_resume() and its end), writes the texts given with write(2) to
// standard output, since the stop has left the cursor at the start of a row of the
// shell's. Reads go on where the resume interrupted them.
void watch_resume();
// 0: no resume since the last call; 1: a resume; 2: a resume that wrote the texts.
int resumed();
// The texts a resume writes while the reader waits, `count` of them (0 to stop).
struct Text {
    const char* bytes;
    std::size_t size;
};
void show_on_resume(const Text* texts, int count);

}  // namespace detail
}  // namespace console
