// The reader's and the terminal's calls on Linux and other POSIX systems: read(2) with
// no stdio input, and termios for the terminal.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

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

bool take_rest_of_line(int fd) {
    for (;;) {
        char byte;
        const ssize_t n = read(fd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 1 || byte == '\n')
            return n == 1;
    }
}

Echo echo_of(int fd) {
    termios mode;
    if (tcgetattr(fd, &mode) != 0)
        return {false, false};
    // ECHONL echoes a line end in line mode only.
    return {(mode.c_lflag & ECHO) != 0,
            (mode.c_lflag & ECHO) != 0 || (mode.c_lflag & (ECHONL | ICANON)) == (ECHONL | ICANON)};
}

// A terminal is a character device: two descriptors are one terminal where their device
// numbers are one, whichever file of the device each was opened by.
bool same_terminal(int a, int b) {
    if (a == b)
        return true;
    struct stat one, other;
    return fstat(a, &one) == 0 && fstat(b, &other) == 0 && S_ISCHR(one.st_mode) &&
           S_ISCHR(other.st_mode) && one.st_rdev == other.st_rdev;
}

std::size_t waiting_input(int fd) {
    int bytes = 0;
    if (ioctl(fd, FIONREAD, &bytes) != 0 || bytes < 0)
        return 0;
    return static_cast<std::size_t>(bytes);
}

long cursor_column(int) {
    return -1;
}

namespace {

// What the handler may touch: flags of sig_atomic_t, and texts that stay as they are while
// it may write them.
volatile std::sig_atomic_t resume_mark = 0;
volatile std::sig_atomic_t shown_count = 0;
constexpr int most_texts = 2;
Text shown[most_texts];

// Only async-signal-safe calls, and errno kept for the code it interrupted. A resume in
// the background (bg) shows nothing: the shell's prompt is there, and a read would stop
// the program again.
void on_resume(int) {
    const int saved = errno;
    const int count = tcgetpgrp(1) == getpgrp() ? static_cast<int>(shown_count) : 0;
    for (int i = 0; i < count; ++i) {
        const char* bytes = shown[i].bytes;
        std::size_t left = shown[i].size;
        while (left > 0) {
            const ssize_t n = write(1, bytes, left);
            if (n <= 0)
                break;
            bytes += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    resume_mark = count > 0 ? 2 : 1;
    errno = saved;
}

}  // namespace

// SA_RESTART: a read or a write that the stop interrupted goes on as it did without the
// handler, so that nothing typed or written is lost to an EINTR.
void watch_resume() {
    struct sigaction action {};
    action.sa_handler = on_resume;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
}

int resumed() {
    const int mark = resume_mark;
    if (mark != 0)
        resume_mark = 0;
    return mark;
}

// The count is set last and cleared first, so that the handler never sees a text half set.
void show_on_resume(const Text* texts, int count) {
    shown_count = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    for (int i = 0; i < count && i < most_texts; ++i)
        shown[i] = texts[i];
    std::atomic_signal_fence(std::memory_order_seq_cst);
    shown_count = count < most_texts ? count : most_texts;
}

}  // namespace detail
}  // namespace console
