// The reader's and the terminal's calls on Windows: the C runtime's _read in binary mode,
// and the console's own calls for the console.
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

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform.h"
#include "terminal.h"

namespace console {
namespace detail {
namespace {

// The console behind descriptor `fd`, or nullptr where there is none.
HANDLE console_of(int fd, DWORD& mode) {
    const std::intptr_t handle = _get_osfhandle(fd);
    if (handle == -1 || GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) == 0)
        return nullptr;
    return reinterpret_cast<HANDLE>(handle);
}

// Reads up to `size` bytes of descriptor `fd`. At a console, the bytes as typed, a Ctrl-Z
// among them wherever it stands: ReadFile, which _read calls, hands over nothing for a
// line that begins with one, so that neither the Enter after it nor a rest of the line
// beyond the read would show. A read that Ctrl-C broke off hands over nothing.
int read_some(int fd, char* into, std::size_t size) {
    if (!terminal(fd))
        return _read(fd, into, static_cast<unsigned>(size));
    DWORD got = 0;
    const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (ReadConsoleA(console, into, static_cast<DWORD>(size), &got, nullptr) != 0)
        return static_cast<int>(got);
    if (GetLastError() == ERROR_OPERATION_ABORTED)
        return 0;
    errno = EIO;
    return -1;
}

}  // namespace

// Standard input is read in binary mode, so that the buffer holds the very bytes of a
// file and what is given back of it is counted in them; the reader takes a CR LF as one
// line end, as text mode does. At the console a Ctrl-Z ends the input where it was typed.
Read read_input(char* bytes, std::size_t size) {
    static const bool binary = _setmode(0, _O_BINARY) != -1;
    (void)binary;
    const int n = read_some(0, bytes, size);
    if (n < 0)
        return {n, errno, 0};
    const std::size_t got = static_cast<std::size_t>(n);
    const void* stop = got > 0 && terminal(0) ? std::memchr(bytes, '\x1a', got) : nullptr;
    if (stop == nullptr)
        return {n, 0, got};
    return {n, 0, static_cast<std::size_t>(static_cast<const char*>(stop) - bytes)};
}

const bool crlf_is_line_end = true;

void seek_input_back(std::size_t bytes) {
    _lseeki64(0, -static_cast<long long>(bytes), SEEK_CUR);
}

// Only a real console counts: the NUL device is a character device too, but nobody sees
// it.
bool is_terminal(int fd) {
    DWORD mode = 0;
    return console_of(fd, mode) != nullptr;
}

bool in_line_mode(int fd) {
    DWORD mode = 0;
    return console_of(fd, mode) != nullptr && (mode & ENABLE_LINE_INPUT) != 0;
}

// A console in line mode has the rest of an entered line already, and a read hands over
// at most what is left of that line: these reads never wait, and never take a line typed
// after it.
void drop_rest_of_line(int fd) {
    char rest[4096];
    int n;
    while ((n = read_some(fd, rest, sizeof rest)) > 0 && rest[n - 1] != '\n') {
    }
}

bool take_rest_of_line(int fd) {
    char byte;
    while (read_some(fd, &byte, 1) == 1)
        if (byte == '\n')
            return true;
    return false;
}

// A console echoes what is typed in line mode alone, line end and all.
Echo echo_of(int fd) {
    DWORD mode = 0;
    const bool echo = console_of(fd, mode) != nullptr && (mode & ENABLE_ECHO_INPUT) != 0 &&
                      (mode & ENABLE_LINE_INPUT) != 0;
    return {echo, echo};
}

// A process has one console, whose screen both its output descriptors show.
bool same_terminal(int a, int b) {
    return a == b || (is_terminal(a) && is_terminal(b));
}

// What waits at a console is counted in input events, not in bytes: none is taken to wait.
std::size_t waiting_input(int) {
    return 0;
}

long cursor_column(int fd) {
    const std::intptr_t handle = _get_osfhandle(fd);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (handle == -1 || GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(handle), &info) == 0)
        return -1;
    return info.dwCursorPosition.X;
}

// No stop and no resume at a Windows console.
void watch_resume() {}

int resumed() {
    return 0;
}

void show_on_resume(const Text*, int) {}

}  // namespace detail
}  // namespace console
