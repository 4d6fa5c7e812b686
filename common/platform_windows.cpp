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

}  // namespace

// Standard input is read in binary mode, so that the buffer holds the very bytes of a
// file and what is given back of it is counted in them; the reader takes a CR LF as one
// line end, as text mode does. At the console a Ctrl-Z ends the input where it was typed.
Read read_input(char* bytes, std::size_t size) {
    static const bool binary = _setmode(0, _O_BINARY) != -1;
    (void)binary;
    int n = _read(0, bytes, static_cast<unsigned>(size));
    if (n < 0)
        return {n, errno, false};
    if (n > 0 && terminal(0)) {
        const void* stop = std::memchr(bytes, '\x1a', static_cast<std::size_t>(n));
        if (stop != nullptr)
            return {static_cast<const char*>(stop) - bytes, 0, true};
    }
    return {n, 0, false};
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

// The rest of a line typed at the console stays for whatever reads the console next.
void drop_rest_of_line(int fd) {
    (void)fd;
}

}  // namespace detail
}  // namespace console
