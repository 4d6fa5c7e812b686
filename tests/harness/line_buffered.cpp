// A library to preload into a program so that its standard output is line-buffered, as
// on a terminal, wherever it goes: each line is written as soon as it ends. The tests
// load it (LD_PRELOAD, or under qemu-user -E LD_PRELOAD=...) where stdbuf's own library
// cannot go, into a program of another machine.
#include <cstdio>

namespace {

[[gnu::constructor]] void line_buffered() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

}  // namespace
