// What /proc shows of a running program: whether it waits in a read of its standard
// input, how many bytes it has read, and whether its processes are stopped.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool group_stopped(pid_t group) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return false;
    bool any = false, all = true;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        char path[64], line[512] = "";
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE* f = std::fopen(path, "r");
        if (f == nullptr)
            continue;
        const bool got = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        // "PID (NAME) STATE PPID PGRP ...", where NAME may hold blanks and parentheses.
        const char* after = got ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        long parent = 0, pgrp = 0;
        if (after == nullptr ||
            std::sscanf(after + 1, " %c %ld %ld", &state, &parent, &pgrp) != 3 || pgrp != group)
            continue;
        any = true;
        all = all && (state == 'T' || state == 't');
    }
    closedir(proc);
    return any && all;
}

}  // namespace detail
}  // namespace harness
