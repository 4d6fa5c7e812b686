// Code that each hardening flag of the programs changes in a way that shows in the object
// file, built with the programs' flags (the target vornask-hardening-probe, not part of
// any program) for tests/install/hardening_check.sh: a buffer whose address escapes (the
// stack protector's guard), a copy of unknown length into buffers of known size (a
// fortified __memcpy_chk), an entry that an indirect call may reach (control-flow
// protection's end-branch mark), and frames larger than the stack's guard region, which
// stack-clash protection probes a page at a time: past two 4 KiB pages, and on 64-bit ARM,
// whose guard is 64 KiB, past that. MinGW-w64's GCC 12 fails to compile a frame past
// 16 KiB with stack-clash protection (in its unwind tables), so Windows has the first.
#include <cstring>

extern "C" int vornask_hardening_probe(const char* text, unsigned length) {
    char page[16];
    char pages[9000];
    std::memcpy(page, text, length);
    std::memcpy(pages, text, length);
    volatile char* escape = pages;
    escape[length] = page[length % sizeof page];
    return escape[length / 2];
}

#if !defined(_WIN32)
extern "C" int vornask_hardening_probe_guard(const char* text, unsigned length) {
    char guard[70000];
    std::memcpy(guard, text, length);
    volatile char* escape = guard;
    return escape[length / 2];
}
#endif
