// What the terminal shows: whether a descriptor is one, and where its cursor stands.
#include "common/internal.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

#include <cstdint>
#else
#include <termios.h>
#endif

namespace console {
namespace detail {
namespace {

signed char known[3] = {-1, -1, -1};
Cursor where = Cursor::line_start;

}  // namespace

// On Windows only a real console counts: the NUL device is a character device too, but
// nobody sees it. Asked once for each descriptor.
bool terminal(int fd) {
    if (known[fd] < 0) {
#if defined(_WIN32)
        const std::intptr_t handle = _get_osfhandle(fd);
        DWORD mode = 0;
        known[fd] = handle != -1 && GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
#else
        termios mode;
        known[fd] = tcgetattr(fd, &mode) == 0;
#endif
    }
    return known[fd] == 1;
}

Cursor cursor() {
    return where;
}

// Only what goes to the terminal moves its cursor. A prompt never ends in a line end;
// result lines and messages always do.
void wrote(int fd, char last) {
    if (terminal(fd))
        where = last == '\n' ? Cursor::line_start : Cursor::after_prompt;
}

// A terminal hands over typed input a line at a time, once it is typed and echoed whole:
// the cursor stands at the start of a line after a line end (and after a read cut short
// by its own size, whose line was ended with Enter like any), and after the text where
// Ctrl-D handed over a line without one.
void typed(std::size_t size, char last, bool cut) {
    if (size > 0 && terminal(0))
        where = last == '\n' || cut ? Cursor::line_start : Cursor::after_typed;
}

}  // namespace detail
}  // namespace console
