// The ELF headers of a program or a library: its machine, and whether it names a loader.
#include <fstream>
#include <iterator>
#include <string>

#include "internal.h"

namespace harness {
namespace detail {

// Loads the whole file into memory and decodes the fields by offset; a file that cannot be opened
// yields no bytes and so returns the default Elf.
Elf read_elf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Elf elf;
    // At least 64 bytes keeps every fixed header offset used below, up to 0x39, inside the data.
    if (bytes.size() < 64 || bytes.compare(0, 4,
                                           "\x7f"
                                           "ELF") != 0)
        return elf;
    const bool big_endian = bytes[5] == 2;  // EI_DATA: ELFDATA2MSB
    auto number = [&](size_t at, size_t size) {
        unsigned long long value = 0;
        for (size_t k = 0; k < size; ++k) {
            // Takes the most significant byte first in either order: little-endian bytes 3e 00 are
            // read as 00, then 3e, giving 0x3e.
            const size_t i = big_endian ? k : size - 1 - k;
            value =
                value << 8 | static_cast<unsigned char>(at + i < bytes.size() ? bytes[at + i] : 0);
        }
        return value;
    };
    const bool wide = bytes[4] == 2;  // EI_CLASS: ELFCLASS64
    elf.valid = true;
    elf.machine = static_cast<unsigned>(number(0x12, 2));
    const unsigned long long table = wide ? number(0x20, 8) : number(0x1c, 4);
    const unsigned long long size = number(wide ? 0x36 : 0x2a, 2);
    const unsigned long long count = number(wide ? 0x38 : 0x2c, 2);
    // The type is the first four bytes of an entry in both classes, so one read serves both.
    for (unsigned long long i = 0; i < count; ++i)
        if (number(static_cast<size_t>(table + i * size), 4) == 3)  // PT_INTERP
            elf.interpreter = true;
    return elf;
}

}  // namespace detail
}  // namespace harness
