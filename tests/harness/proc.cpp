// What /proc shows of a running program: whether it waits in a read of its standard
// input, and how many bytes it has read.
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstdio>

#include "internal.h"

namespace harness {
namespace detail {

Identity identity(int fd, const char* path) {
    struct stat st;
    if (fd >= 0 ? fstat(fd, &st) != 0 : stat(path, &st) != 0)
        return Identity{};
    return Identity{st.st_dev, st.st_ino, true};
}

bool waits_for_input(pid_t pid, const Identity& input) {
    char path[64], line[256] = "";
    std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return false;
    const bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    long number = -1;
    unsigned long fd = 0;
    if (!got || std::sscanf(line, "%ld %lx", &number, &fd) != 2 || number != SYS_read)
        return false;
    std::snprintf(path, sizeof path, "/proc/%d/fd/%lu", static_cast<int>(pid), fd);
    const Identity read_from = identity(-1, path);
    return input.known && read_from.known && read_from.dev == input.dev &&
           read_from.ino == input.ino;
}

long bytes_read(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/io", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return -1;
    long count = -1;
    if (std::fscanf(f, "rchar: %ld", &count) != 1)
        count = -1;
    std::fclose(f);
    return count;
}

}  // namespace detail
}  // namespace harness
