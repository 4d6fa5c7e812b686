// The reader's and the terminal's calls on Linux and other POSIX systems: read(2) with
// no stdio input, and termios for the terminal.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform.h"

namespace console {
namespace detail {

Read read_input(char* bytes, std::size_t size) {
    for (;;) {
        const ssize_t n = read(0, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        return {n, n < 0 ? errno : 0, n < 0 ? 0 : static_cast<std::size_t>(n)};
    }
}

// A line end is one byte, LF, and a CR is a byte like any other.
const bool crlf_is_line_end = false;

void seek_input_back(std::size_t bytes) {
    lseek(0, -static_cast<off_t>(bytes), SEEK_CUR);
}

bool is_terminal(int fd) {
    termios mode;
    return tcgetattr(fd, &mode) == 0;
}

bool in_line_mode(int fd) {
    termios mode;
    return tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
}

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

}  // namespace detail
}  // namespace console
