// What the harness's files share among themselves, by the file that offers it: the
// processes' own helpers (process.cpp), what /proc shows of a running program (proc.cpp),
// the programs under test and the runner's scripts that start them (runner.cpp), and the
// ELF headers of a program or a library (elf.cpp). Not for the tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness.h"

namespace harness {
namespace detail {

using Clock = std::chrono::steady_clock;

// process.cpp

// The child's standard streams are put in place with dup2, which needs the test's own
// descriptors 0 to 2 to be taken: otherwise a pipe could land on one of them (CI may
// start the tests with standard input closed). A writer whose reader has gone must see
// EPIPE, not die of SIGPIPE.
void prepare_parent();

// The argument vector of a program and its arguments, made before fork: between fork and
// exec the child of a threaded process may only make calls that allocate nothing.
// `preload`, where not empty, is added to the environment as LD_PRELOAD.
class Command {
   public:
    Command(const std::string& program, const std::vector<std::string>& args,
            const std::string& preload = "");
    // In the child, just before exec: signals as a program normally starts with them.
    [[noreturn]] void exec() const;

   private:
    std::string preload_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

// Fails the test with what could not be done and why (errno); the process was never
// started.
void could_not(const char* what);

// A file of the test's own in /tmp, already unlinked; -1 where none can be made.
int unlinked_file();

// The milliseconds left until `deadline`, 0 once it has passed.
int remaining_ms(Clock::time_point deadline);

// The milliseconds since `start`.
long elapsed_ms(Clock::time_point start);

// Reads what is there on `fd` into `into`; false once the other side is closed.
bool drain(int fd, std::string& into);

// The exit status of the child `pid`, or 128 + the signal that ended it.
int wait_status(pid_t pid);

// proc.cpp

// What a descriptor of the child's is: the file, pipe or terminal that `stat` finds.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool known = false;
};
// The identity of the file that descriptor `fd` of this process is, or of the file at
// `path` where `fd` is negative.
Identity identity(int fd, const char* path = nullptr);

// Whether the process waits in a read from its standard input, `input`: its main thread
// is in this machine's read(2) (/proc/PID/syscall), on a descriptor that is the same
// pipe or terminal. That holds for a program of this machine, for one under qemu-user,
// whose thread shows the host's read, and for one under wine, which reads from a copy of
// the descriptor of its own.
bool waits_for_input(pid_t pid, const Identity& input);

// The bytes the process has read so far (rchar in /proc/PID/io), or -1.
long bytes_read(pid_t pid);

// runner.cpp

// The program that a script of program() starts, or `path` itself.
std::string target(const std::string& path);

// The path that starts `program` with its standard output line-buffered, and the library
// to preload for that in its environment (empty where the runner's script passes it).
struct LineBuffered {
    std::string path;
    std::string preload;
};
LineBuffered line_buffered(const std::string& program);

// The line-buffering library for the programs under test, or an empty string.
const std::string& preload_library();

// The command that `word` starts where it is a script of program()'s (the runner's words
// and the program), or an empty string.
std::string runner_command(const std::string& word);

// Windows programs write text with CR LF line ends (text mode): for those programs only,
// each CR LF that the run shows is folded to LF, so that every test expects the same
// bytes of every program. Since a text-mode write turns each LF into CR LF, the fold gives
// back exactly what the program wrote, a CR of its own before a line end included.
void fold_line_ends(std::string& bytes);

// report.cpp

// The command line of a run (the program and its arguments, each quoted where it must be)
// and `how`, what it gets as its standard streams, for Result::started and
// Screen::started.
std::string started(const std::string& program, const std::vector<std::string>& args,
                    const std::string& how);

// elf.cpp

// The header and program headers of the ELF file at `path`, read in the file's own byte
// order (big-endian on s390x); `valid` is false for anything but an ELF file.
struct Elf {
    bool valid = false;
    unsigned machine = 0;      // e_machine
    bool interpreter = false;  // a PT_INTERP program header: the file names its loader
};
Elf read_elf(const std::string& path);

}  // namespace detail
}  // namespace harness
