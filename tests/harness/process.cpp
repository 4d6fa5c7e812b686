// The processes a test starts: the child's command and environment, its descriptors and
// its end; and converse(), the dialogue typed at a program's prompts.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "internal.h"

// Command copies the pointers found here when it is built, so a variable set or unset after that
// does not change which entries the child gets.
extern char** environ;

namespace harness {
namespace detail {

// The static's initialiser runs the body once per process, however many programs are started. A
// closed descriptor among 0 to 2 is filled with /dev/null, since open() returns the lowest free
// number. Otherwise a later pipe could get one of these numbers, and the dup2() calls in the child
// would overwrite it.
void prepare_parent() {
    static const bool done = [] {
        for (int fd = 0; fd <= 2; ++fd)
            if (fcntl(fd, F_GETFD) == -1)
                open("/dev/null", O_RDWR);
        // Writing to a program that has already ended then fails with EPIPE instead of killing the
        // test.
        signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// The argument pointers lead into `program` and `args`, so both must outlive the Command. Both
// arrays are complete before the fork, which leaves the child nothing to allocate.
Command::Command(const std::string& program, const std::vector<std::string>& args,
                 const std::string& preload)
    : preload_("LD_PRELOAD=" + preload) {
    argv_.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv_.push_back(const_cast<char*>(arg.c_str()));
    argv_.push_back(nullptr);
    // An inherited LD_PRELOAD is dropped only where a preload of our own replaces it, so the child
    // never sees two; 11 is the length of "LD_PRELOAD=".
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (preload.empty() || std::strncmp(*variable, "LD_PRELOAD=", 11) != 0)
            envp_.push_back(*variable);
    if (!preload.empty())
        envp_.push_back(const_cast<char*>(preload_.c_str()));
    envp_.push_back(nullptr);
}

// Called in the child, and does not return: where execve() fails the child ends with 127, as a
// shell reports a command it cannot find. _exit() leaves the stdio buffers and exit handlers
// copied from the test alone. PATH is not searched.
void Command::exec() const {
    // An ignored signal stays ignored across exec, so what prepare_parent() set is undone here.
    signal(SIGPIPE, SIG_DFL);
    execve(argv_[0], argv_.data(), envp_.data());
    _exit(127);
}

// Reads errno, so call it before any cleanup that could change it. The failure it adds does not
// end the test; the caller must return by itself.
void could_not(const char* what) {
    ADD_FAILURE() << "the test could not " << what << ": " << std::strerror(errno);
}

int unlinked_file() {
    char name[] = "/tmp/vornask-test-XXXXXX";
    const int fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0)
        unlink(name);
    return fd;
}

// Never negative, because poll() takes a negative time as no limit at all.
int remaining_ms(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

long elapsed_ms(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Does a single read, so from a pipe in packet mode each call yields one packet at most. True
// means that more may come, even if an interrupted or empty read added nothing; false means the
// end or a real error.
bool drain(int fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<size_t>(n));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

// Blocks until the child ends, so a program past its time must be killed first. A signal is given
// as a shell gives it: SIGKILL, 9, becomes 137.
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

}  // namespace detail

using namespace detail;

// A backslash is escaped too, as \x5c, so that a literal "\x0a" in the output cannot be mistaken
// for a newline. The unsigned type keeps bytes from 0x80 up at two hex digits.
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
            // Only standard output is redirected; standard error still reaches the terminal and so
            // the screen.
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
        // While the test held a copy of the child's writing end, reading from the pipe would never
        // see its end.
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
    const Identity input =
        console == Console::terminal ? identity(-1, ptsname(from_child)) : identity(to_child);

    Screen screen;
    std::string keys = console == Console::terminal ? "  on a pseudo-terminal" : "  over pipes";
    keys += out == Stdout::dev_full ? ", standard output to /dev/full; typed:" : "; typed:";
    for (const Step& step : steps)
        keys += "\n    " +
                (step.wait_for_read ? std::string("once it waits to read")
                                    : "at " + excerpt(step.prompt)) +
                ": " + excerpt(step.answer);
    screen.started = started(program, args, keys);
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(time_limit_ms);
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
    // Just after an answer is typed the program may still sit in its old read; the changed byte
    // count tells the new wait from that one.
    auto waits_again = [&] {
        const long now = bytes_read(pid);
        return waits_for_input(pid, input) && (read_when_typed < 0 || now != read_when_typed);
    };
    size_t typed_at = 0;
    for (const Step& step : steps) {
        if (step.wait_for_read) {
            // The one-millisecond poll paces the loop and keeps collecting output, so a program
            // that writes much before it reads does not block on a full pipe.
            while (open && !waits_again() && Clock::now() < deadline) {
                pollfd fd{from_child, POLLIN, 0};
                if (poll(&fd, 1, 1) > 0)
                    open = drain(from_child, screen.shown);
            }
            screen.timed_out = Clock::now() >= deadline;
        } else {
            // The search starts where the screen ended when the last answer was typed, so a prompt
            // that is repeated must appear anew.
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
    // The input stays open here, so a program that reads on to the end of its input runs until the
    // deadline.
    while (!screen.timed_out && more()) {
    }
    if (screen.timed_out)
        kill(pid, SIGKILL);
    // On a terminal both names hold the same descriptor, which must be closed only once.
    close(from_child);
    if (to_child != from_child)
        close(to_child);
    screen.status = wait_status(pid);
    screen.elapsed_ms = elapsed_ms(start);
    if (console == Console::pipes)
        fold_line_ends(screen.shown);
    return screen;
}

}  // namespace harness
