#include "harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
class Command {
   public:
    Command(const std::string& program, const std::vector<std::string>& args) {
        argv_.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args)
            argv_.push_back(const_cast<char*>(arg.c_str()));
        argv_.push_back(nullptr);
    }
    // In the child, just before exec: signals as a program normally starts with them.
    [[noreturn]] void exec() const {
        signal(SIGPIPE, SIG_DFL);
        execv(argv_[0], argv_.data());
        _exit(127);
    }

   private:
    std::vector<char*> argv_;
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

// Whether the process waits in a read from its standard input: /proc/PID/syscall shows
// this machine's number for read, then the descriptor 0.
bool waits_for_input(pid_t pid) {
    char path[64], line[256] = "", expected[32];
    std::snprintf(expected, sizeof expected, "%ld 0x0 ", static_cast<long>(SYS_read));
    std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return false;
    const bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    return got && std::strncmp(line, expected, std::strlen(expected)) == 0;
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

std::string program(const char* built) {
    const char* folder = std::getenv("VORNASK_PROGRAMS");
    if (folder == nullptr || *folder == '\0')
        return built;
    const char* name = std::strrchr(built, '/');
    return std::string(folder) + "/" + (name != nullptr ? name + 1 : built);
}

Result run(const std::string& program, const std::string& input, const Options& options) {
    prepare_parent();
    const Command command(program, options.args);
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return could_not("make pipes");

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
        while (!waits_for_input(pid) && Clock::now() < deadline)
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
        if (fds[0].revents != 0)
            out_open = drain(out[0], result.out);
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
                        !waits_for_input(pid)) &&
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
        return waits_for_input(pid) && (read_when_typed < 0 || now != read_when_typed);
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
    return screen;
}

}  // namespace harness
