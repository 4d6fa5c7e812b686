#include "harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace harness {
namespace {

using Clock = std::chrono::steady_clock;

// The child's standard streams are put in place with dup2, which needs the test's own
// descriptors 0 to 2 to be taken: otherwise a pipe could land on one of them (CI may
// start the tests with standard input closed). A writer whose reader has gone must see
// EPIPE, not die of SIGPIPE.
void prepare_parent() {
    static const bool done = [] {
        for (int fd = 0; fd <= 2; ++fd)
            if (fcntl(fd, F_GETFD) == -1)
                open("/dev/null", O_RDWR);
        signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// The argument vector of a program and its arguments, made before fork: between fork and
// exec the child of a threaded process may only make calls that allocate nothing.
// `preload`, where not empty, is added to the environment as LD_PRELOAD.
class Command {
   public:
    Command(const std::string& program, const std::vector<std::string>& args,
            const std::string& preload = "")
        : preload_("LD_PRELOAD=" + preload) {
        argv_.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args)
            argv_.push_back(const_cast<char*>(arg.c_str()));
        argv_.push_back(nullptr);
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (preload.empty() || std::strncmp(*variable, "LD_PRELOAD=", 11) != 0)
                envp_.push_back(*variable);
        if (!preload.empty())
            envp_.push_back(const_cast<char*>(preload_.c_str()));
        envp_.push_back(nullptr);
    }
    // In the child, just before exec: signals as a program normally starts with them.
    [[noreturn]] void exec() const {
        signal(SIGPIPE, SIG_DFL);
        execve(argv_[0], argv_.data(), envp_.data());
        _exit(127);
    }

   private:
    std::string preload_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

// Fails the test with what could not be done and why; the process was never started.
Result could_not(const char* what) {
    ADD_FAILURE() << "the test could not " << what << ": " << std::strerror(errno);
    return Result{};
}

// A file of the test's own in /tmp, already unlinked; -1 where none can be made.
int unlinked_file() {
    char name[] = "/tmp/vornask-test-XXXXXX";
    const int fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0)
        unlink(name);
    return fd;
}

// Windows programs write text with CR LF line ends (text mode): for those programs only,
// each CR LF that the run shows is folded to LF, so that every test expects the same
// bytes of every program. Since a text-mode write turns each LF into CR LF, the fold gives
// back exactly what the program wrote, a CR of its own before a line end included.
void fold_line_ends(std::string& bytes);

int remaining_ms(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads what is there on `fd` into `into`; false once the other side is closed.
bool drain(int fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<size_t>(n));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

int wait_status(pid_t pid) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) == -1 && errno == EINTR) {
    }
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

// What a descriptor of the child's is: the file, pipe or terminal that `stat` finds.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool known = false;
};
Identity identity(const struct stat& st) {
    return Identity{st.st_dev, st.st_ino, true};
}

// Whether the process waits in a read from its standard input, `input`: its main thread
// is in this machine's read(2) (/proc/PID/syscall), on a descriptor that is the same
// pipe or terminal. That holds for a program of this machine, for one under qemu-user,
// whose thread shows the host's read, and for one under wine, which reads from a copy of
// the descriptor of its own.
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
    struct stat st;
    return input.known && stat(path, &st) == 0 && st.st_dev == input.dev && st.st_ino == input.ino;
}

// The bytes the process has read so far (rchar in /proc/PID/io), or -1.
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

}  // namespace

std::string escaped(const std::string& bytes) {
    std::string s;
    for (const unsigned char ch : bytes) {
        if (ch >= 0x20 && ch < 0x7f && ch != '\\') {
            s += static_cast<char>(ch);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            s += hex;
        }
    }
    return s;
}

namespace {

// How the programs under test are reached, from the environment, once per test process.
struct Setup {
    std::string folder;                // VORNASK_PROGRAMS
    std::vector<std::string> runner;   // VORNASK_RUNNER, split on blanks
    bool windows = false;              // the folder holds Windows programs
    std::string preload;               // the line-buffering library
    std::string scripts;               // the folder of the scripts that start the runner
    std::vector<std::string> written;  // the files there, removed at exit
    std::vector<std::pair<std::string, std::string>> targets;  // script, program
};

Setup& setup() {
    static Setup* const s = [] {
        Setup* made = new Setup;
        if (const char* folder = std::getenv("VORNASK_PROGRAMS"))
            made->folder = folder;
        if (!made->folder.empty()) {
            made->windows = access((made->folder + "/vornask-areas.exe").c_str(), F_OK) == 0;
            std::istringstream words(
                std::getenv("VORNASK_RUNNER") != nullptr ? std::getenv("VORNASK_RUNNER") : "");
            made->runner.assign(std::istream_iterator<std::string>(words),
                                std::istream_iterator<std::string>());
        }
#ifdef VORNASK_LINE_BUFFERED
        // The build's own library is for the build's own programs only: programs from
        // elsewhere take theirs from VORNASK_PRELOAD, or have none.
        if (made->folder.empty())
            made->preload = VORNASK_LINE_BUFFERED;
#endif
        if (const char* preload = std::getenv("VORNASK_PRELOAD"))
            made->preload = preload;
        return made;
    }();
    return *s;
}

void remove_scripts() {
    Setup& s = setup();
    for (auto it = s.written.rbegin(); it != s.written.rend(); ++it)
        if (unlink(it->c_str()) != 0)
            rmdir(it->c_str());
}

// `word` in single quotes, for a shell.
std::string quoted(const std::string& word) {
    std::string q = "'";
    for (const char ch : word)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Writes the script `path` that starts `program` through the runner, with `extra` words
// before the program; false where it cannot be written.
bool write_script(const std::string& path, const std::string& program,
                  const std::vector<std::string>& extra) {
    Setup& s = setup();
    std::string text = "#!/bin/sh\nexec";
    for (const std::string& word : s.runner)
        text += " " + quoted(word);
    for (const std::string& word : extra)
        text += " " + quoted(word);
    text += " " + quoted(program) + " \"$@\"\n";
    std::ofstream file(path);
    file << text;
    file.close();
    if (!file || chmod(path.c_str(), 0755) != 0)
        return false;
    s.written.push_back(path);
    return true;
}

// The program that a script of program() starts, or `path` itself.
std::string target(const std::string& path) {
    for (const auto& [script, program] : setup().targets)
        if (script == path)
            return program;
    return path;
}

// The header and program headers of the ELF file at `path`, read in the file's own byte
// order (big-endian on s390x); `valid` is false for anything but an ELF file.
struct Elf {
    bool valid = false;
    unsigned machine = 0;      // e_machine
    bool interpreter = false;  // a PT_INTERP program header: the file names its loader
};

Elf read_elf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Elf elf;
    if (bytes.size() < 64 || bytes.compare(0, 4,
                                           "\x7f"
                                           "ELF") != 0)
        return elf;
    const bool big_endian = bytes[5] == 2;  // EI_DATA: ELFDATA2MSB
    auto number = [&](size_t at, size_t size) {
        unsigned long long value = 0;
        for (size_t k = 0; k < size; ++k) {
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
    for (unsigned long long i = 0; i < count; ++i)
        if (number(static_cast<size_t>(table + i * size), 4) == 3)  // PT_INTERP
            elf.interpreter = true;
    return elf;
}

// Whether the ELF file at `path` names no interpreter: it is linked statically and loads
// no library at all.
bool static_elf(const std::string& path) {
    const Elf elf = read_elf(path);
    return elf.valid && !elf.interpreter;
}

}  // namespace

std::string program(const char* built) {
    Setup& s = setup();
    if (s.folder.empty())
        return built;
    const char* slash = std::strrchr(built, '/');
    const std::string name = slash != nullptr ? slash + 1 : built;
    const std::string path = s.folder + "/" + name + (s.windows ? ".exe" : "");
    if (s.runner.empty())
        return path;
    if (s.scripts.empty()) {
        char folder[] = "/tmp/vornask-runner-XXXXXX";
        if (mkdtemp(folder) == nullptr ||
            mkdir((std::string(folder) + "/line-buffered").c_str(), 0755) != 0) {
            ADD_FAILURE() << "the test could not make a folder for the runner's scripts";
            return path;
        }
        s.scripts = folder;
        s.written = {s.scripts, s.scripts + "/line-buffered"};
        std::atexit(remove_scripts);
    }
    const std::string script = s.scripts + "/" + name;
    if (target(script) != script)
        return script;
    if (!write_script(script, path, {}) || !write_script(s.scripts + "/line-buffered/" + name, path,
                                                         {"-E", "LD_PRELOAD=" + s.preload})) {
        ADD_FAILURE() << "the test could not write the script " << script;
        return path;
    }
    s.targets.emplace_back(script, path);
    return script;
}

bool windows_programs() {
    return setup().windows;
}

namespace {

void fold_line_ends(std::string& bytes) {
    if (!windows_programs())
        return;
    std::string folded;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n')
            folded += bytes[i];
    bytes = folded;
}

}  // namespace

std::string line_buffering(const std::string& program) {
    if (windows_programs())
        return "a Windows program loads no preload library, so nothing outside it can "
               "line-buffer its standard output";
    if (static_elf(target(program)))
        return "a statically linked program loads no preload library, so nothing outside it "
               "can line-buffer its standard output";
    const std::string& preload = setup().preload;
    if (preload.empty())
        return "no line-buffering preload library was built for these programs";
    // A library of another machine would not load into the program, and the rows would
    // fail for that alone: such a library is refused, and the test fails saying so.
    const Elf library = read_elf(preload), executable = read_elf(target(program));
    if (!library.valid || (executable.valid && library.machine != executable.machine)) {
        std::string why = "the preload library " + preload;
        if (!library.valid)
            why += " is not an ELF file";
        else
            why += " is for ELF machine " + std::to_string(library.machine) + ", the program " +
                   target(program) + " for ELF machine " + std::to_string(executable.machine);
        ADD_FAILURE() << why;
        return why;
    }
    return "";
}

std::string terminal_screens() {
    if (windows_programs())
        return "wine draws a Windows console on a pseudo-terminal with escape sequences; the "
               "screen is not the program's bytes";
    if (!terminal_available())
        return "this system cannot open a pseudo-terminal";
    return "";
}

std::string nonblocking_reads() {
    if (windows_programs())
        return "Windows has no non-blocking pipes: a Windows program's read from an empty pipe "
               "waits for input instead of failing";
    return "";
}

Result run(const std::string& program, const std::string& input, const Options& options) {
    prepare_parent();
    // Line-buffered: a program of this machine gets the library in its environment, one
    // through a runner gets it from the runner (a script of program()'s that passes it).
    std::string path = program, preload;
    if (options.line_buffered) {
        if (target(program) != program)
            path = setup().scripts + "/line-buffered" + program.substr(program.rfind('/'));
        else
            preload = setup().preload;
    }
    const Command command(path, options.args, preload);
    int in[2], out[2], err[2];
    const int packets = options.out == Stdout::packets ? O_DIRECT : 0;
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC | packets) != 0 ||
        pipe2(err, O_CLOEXEC) != 0)
        return could_not("make pipes");
    struct stat input_pipe;
    fstat(in[0], &input_pipe);
    const Identity stdin_pipe = identity(input_pipe);

    if (options.in == Stdin::nonblocking) {
        fcntl(in[0], F_SETFL, O_NONBLOCK);
        fcntl(in[1], F_SETFL, O_NONBLOCK);
        if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            return could_not("put the input in a pipe before the program starts");
    }

    // A full pipe: filled in blocks, then byte by byte, until not one more byte fits.
    size_t filled = 0;
    if (options.out == Stdout::full_pipe) {
        fcntl(out[1], F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'x');
        for (size_t n : {block.size(), size_t{1}})
            while (write(out[1], block.data(), n) > 0)
                filled += n;
    }

    // A file of the test's own, already unlinked, that the child writes and the test reads.
    int file = -1;
    if (options.out == Stdout::small_file) {
        file = unlinked_file();
        if (file < 0)
            return could_not("make a file for standard output");
    }
    // The input as a file, which the child reads from its start.
    int input_file = -1;
    if (options.in == Stdin::file) {
        input_file = unlinked_file();
        if (input_file < 0 || write(input_file, input.data(), input.size()) < 0 ||
            lseek(input_file, 0, SEEK_SET) != 0)
            return could_not("make a file for standard input");
    }

    const pid_t pid = fork();
    if (pid < 0) {
        const Result failed = could_not("start the program (fork)");
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], file, input_file})
            if (fd >= 0)
                close(fd);
        return failed;
    }
    if (pid == 0) {
        if (options.out == Stdout::dev_full) {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, 1);
        } else if (options.out == Stdout::small_file) {
            const rlim_t size = static_cast<rlim_t>(options.file_limit);
            const rlimit limit{size, size};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);  // ignored across exec: a write past it fails instead
            dup2(file, 1);
        } else {
            dup2(out[1], 1);
        }
        dup2(err[1], 2);
        if (options.in == Stdin::closed)
            close(0);
        else if (options.in == Stdin::file)
            dup2(input_file, 0);
        else
            dup2(in[0], 0);
        command.exec();
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);

    Result result;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(time_limit_ms);
    if (filled > 0) {
        // The program has written its prompt (or failed to) once it waits in read(0, ...).
        while (!waits_for_input(pid, stdin_pipe) && Clock::now() < deadline)
            usleep(1000);
        std::string dropped;
        while (dropped.size() < filled && drain(out[0], dropped)) {
        }
    }
    if (input_file >= 0)
        close(input_file);
    size_t written = 0;
    // Where the input is written up to before the next pause, or its end.
    size_t pause = 0;
    auto next_limit = [&] {
        while (pause < options.pause_at.size() && options.pause_at[pause] <= written)
            ++pause;
        return pause < options.pause_at.size() && options.pause_at[pause] < input.size()
                   ? options.pause_at[pause]
                   : input.size();
    };
    size_t limit = options.in == Stdin::bytes ? next_limit() : 0;
    int to_child = in[1];
    if (options.in == Stdin::nonblocking) {
        to_child = -1;  // written before the start, and kept open until the program ends
    } else if (limit == 0) {
        close(to_child);
        to_child = -1;
    }
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0},
                         {err_open ? err[0] : -1, POLLIN, 0},
                         {to_child, POLLOUT, 0}};
        const int ready = poll(fds, 3, remaining_ms(deadline));
        if (ready == 0) {
            kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        if (ready < 0)
            continue;
        if (fds[0].revents != 0) {
            const size_t before = result.out.size();
            out_open = drain(out[0], result.out);
            if (packets != 0 && result.out.size() > before)
                result.writes.push_back(result.out.substr(before));
        }
        if (fds[1].revents != 0)
            err_open = drain(err[0], result.err);
        if (to_child >= 0 && fds[2].revents != 0) {
            const ssize_t n = write(to_child, input.data() + written, limit - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            if (written == limit && limit < input.size()) {
                // The pause: the program has taken all of the first part and waits again.
                int unread = 1;
                while ((ioctl(to_child, FIONREAD, &unread) != 0 || unread > 0 ||
                        !waits_for_input(pid, stdin_pipe)) &&
                       Clock::now() < deadline)
                    usleep(1000);
                limit = next_limit();
            }
            // Done, or the program has stopped reading: either way the input ends here.
            if (written == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                close(to_child);
                to_child = -1;
            }
        }
    }
    if (to_child >= 0)
        close(to_child);
    close(out[0]);
    close(err[0]);
    result.status = wait_status(pid);
    fold_line_ends(result.out);
    fold_line_ends(result.err);
    for (std::string& write : result.writes)
        fold_line_ends(write);
    if (options.in == Stdin::nonblocking)
        close(in[1]);
    if (file >= 0) {
        lseek(file, 0, SEEK_SET);
        while (drain(file, result.out)) {
        }
        close(file);
    }
    return result;
}

bool terminal_available() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

Screen converse(const std::string& program, const std::vector<Step>& steps, Console console,
                const std::vector<std::string>& args, Stdout out) {
    prepare_parent();
    const Command command(program, args);
    int from_child = -1, to_child = -1;
    pid_t pid = -1;
    if (console == Console::terminal) {
        pid = forkpty(&from_child, nullptr, nullptr, nullptr);
        if (pid == 0) {
            // A console as users have it: line editing, echo, and "\n" shown as "\r\n".
            termios mode{};
            tcgetattr(0, &mode);
            mode.c_lflag |= ICANON | ECHO | ISIG;
            mode.c_oflag |= OPOST | ONLCR;
            tcsetattr(0, TCSANOW, &mode);
            if (out == Stdout::dev_full) {
                const int full = open("/dev/full", O_WRONLY);
                dup2(full, 1);
            }
            command.exec();
        }
        to_child = from_child;
    } else {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            could_not("make pipes");
            return Screen{};
        }
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            command.exec();
        }
        close(in[0]);
        close(out[1]);
        to_child = in[1];
        from_child = out[0];
    }
    if (pid < 0) {
        could_not(console == Console::terminal ? "start the program on a pseudo-terminal"
                                               : "start the program (fork)");
        if (to_child >= 0 && to_child != from_child)
            close(to_child);
        if (from_child >= 0)
            close(from_child);
        return Screen{};
    }

    // The descriptor the program reads: the pipe, or the terminal's other side.
    Identity input;
    struct stat st;
    if (console == Console::terminal ? stat(ptsname(from_child), &st) == 0
                                     : fstat(to_child, &st) == 0)
        input = identity(st);

    Screen screen;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(time_limit_ms);
    bool open = true;
    // Waits for more output; false once the program has ended or time is up.
    auto more = [&] {
        pollfd fd{from_child, POLLIN, 0};
        if (poll(&fd, 1, remaining_ms(deadline)) == 0) {
            screen.timed_out = true;
            return false;
        }
        // A pipe reads as ended, a terminal's master side fails with EIO.
        open = drain(from_child, screen.shown);
        return open;
    };

    // Whether the program has taken what was typed last and waits for more: it reads its
    // standard input, and has read more bytes than when the last answer was typed.
    long read_when_typed = -1;
    auto waits_again = [&] {
        const long now = bytes_read(pid);
        return waits_for_input(pid, input) && (read_when_typed < 0 || now != read_when_typed);
    };
    size_t typed_at = 0;
    for (const Step& step : steps) {
        if (step.wait_for_read) {
            while (open && !waits_again() && Clock::now() < deadline) {
                pollfd fd{from_child, POLLIN, 0};
                if (poll(&fd, 1, 1) > 0)
                    open = drain(from_child, screen.shown);
            }
            screen.timed_out = Clock::now() >= deadline;
        } else {
            while (screen.shown.find(step.prompt, typed_at) == std::string::npos && more()) {
            }
        }
        if (!open || screen.timed_out)
            break;
        typed_at = screen.shown.size();
        read_when_typed = bytes_read(pid);
        if (write(to_child, step.answer.data(), step.answer.size()) < 0)
            break;
    }
    while (!screen.timed_out && more()) {
    }
    if (screen.timed_out)
        kill(pid, SIGKILL);
    close(from_child);
    if (to_child != from_child)
        close(to_child);
    screen.status = wait_status(pid);
    if (console == Console::pipes)
        fold_line_ends(screen.shown);
    return screen;
}

}  // namespace harness
