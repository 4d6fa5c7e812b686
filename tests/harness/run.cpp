// run(): a program with bytes on its standard input and its standard output and error
// collected. Each input mode and each output mode is set up by a step of its own before
// the start (set_up_input, set_up_output), put in place in the child (in_child) and, for
// output, collected after the end (collect_output); between them one loop feeds the input
// and reads the pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "internal.h"

namespace harness {
namespace detail {
namespace {

// The child's standard input: `child` becomes its descriptor 0 (none where it is -1);
// the test writes `feed` while the program runs, and keeps `held` open until it ends.
struct InputSide {
    int child = -1;
    int feed = -1;
    int held = -1;
    Identity identity;  // the file the program reads, to see when it waits in a read
};

// The child's standard output: `child` becomes its descriptor 1; the test reads `pipe`
// while the program runs, and `file` after it ended.
struct OutputSide {
    int child = -1;
    int pipe = -1;
    int file = -1;
    size_t filled = 0;  // Stdout::full_pipe: the bytes that filled the pipe before the start
};

void close_all(std::initializer_list<int> fds) {
    for (const int fd : fds)
        if (fd >= 0)
            close(fd);
}

bool set_up_input(const Options& options, const std::string& input, InputSide& side) {
    int ends[2];
    switch (options.in) {
        case Stdin::closed:
            return true;
        case Stdin::file:
            // The input as a file, which the child reads from `file_offset` on.
            side.child = unlinked_file();
            if (side.child < 0 || write(side.child, input.data(), input.size()) < 0 ||
                lseek(side.child, options.file_offset, SEEK_SET) != options.file_offset) {
                could_not("make a file for standard input");
                return false;
            }
            side.identity = identity(side.child);
            return true;
        case Stdin::bytes:
        case Stdin::nonblocking:
            if (pipe2(ends, O_CLOEXEC) != 0) {
                could_not("make a pipe for standard input");
                return false;
            }
            side.child = ends[0];
            side.identity = identity(ends[0]);
            if (options.in == Stdin::bytes) {
                fcntl(ends[1], F_SETFL, O_NONBLOCK);
                side.feed = ends[1];
                return true;
            }
            // Written before the start, and kept open until the program ends.
            fcntl(ends[0], F_SETFL, O_NONBLOCK);
            fcntl(ends[1], F_SETFL, O_NONBLOCK);
            side.held = ends[1];
            if (write(ends[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
                could_not("put the input in a pipe before the program starts");
                return false;
            }
            return true;
    }
    return false;
}

bool set_up_output(const Options& options, OutputSide& side) {
    int ends[2];
    switch (options.out) {
        case Stdout::dev_full:
            side.child = open("/dev/full", O_WRONLY | O_CLOEXEC);
            if (side.child < 0)
                could_not("open /dev/full");
            return side.child >= 0;
        case Stdout::small_file:
            // A file of the test's own, already unlinked, that the child writes and the test
            // reads; its limit is set in the child.
            side.child = side.file = unlinked_file();
            if (side.file < 0)
                could_not("make a file for standard output");
            return side.file >= 0;
        case Stdout::pipe:
        case Stdout::packets:
        case Stdout::full_pipe:
            if (pipe2(ends, O_CLOEXEC | (options.out == Stdout::packets ? O_DIRECT : 0)) != 0) {
                could_not("make a pipe for standard output");
                return false;
            }
            side.pipe = ends[0];
            side.child = ends[1];
            if (options.out == Stdout::full_pipe) {
                // Filled in blocks, then byte by byte, until not one more byte fits.
                fcntl(ends[1], F_SETFL, O_NONBLOCK);
                const std::string block(4096, 'x');
                for (size_t n : {block.size(), size_t{1}})
                    while (write(ends[1], block.data(), n) > 0)
                        side.filled += n;
            }
            return true;
    }
    return false;
}

// In the child, before exec: the descriptors in place, and a small file's limit.
void in_child(const Options& options, const InputSide& in, const OutputSide& out, int err) {
    if (options.out == Stdout::small_file) {
        const rlim_t size = static_cast<rlim_t>(options.file_limit);
        const rlimit limit{size, size};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // ignored across exec: a write past it fails instead
    }
    dup2(out.child, 1);
    dup2(err, 2);
    if (in.child < 0)
        close(0);
    else
        dup2(in.child, 0);
}

// After the end: what a file got, and for packets each write on its own.
void collect_output(const Options& options, const OutputSide& out, Result& result) {
    if (out.file >= 0) {
        lseek(out.file, 0, SEEK_SET);
        while (drain(out.file, result.out)) {
        }
    }
    fold_line_ends(result.out);
    fold_line_ends(result.err);
    if (options.out == Stdout::packets)
        for (std::string& write : result.writes)
            fold_line_ends(write);
}

// The standard streams of a run, for Result::started.
std::string streams(const Options& options, const std::string& input) {
    std::string in = "  standard input: ";
    switch (options.in) {
        case Stdin::closed:
            in += "closed";
            break;
        case Stdin::file:
            in += "a file, read from byte " + std::to_string(options.file_offset) + ": " +
                  excerpt(input);
            break;
        case Stdin::nonblocking:
            in += "a non-blocking pipe that holds it all: " + excerpt(input);
            break;
        case Stdin::bytes:
            in += "a pipe: " + excerpt(input);
            if (!options.pause_at.empty()) {
                in += ", paused before byte";
                for (const size_t at : options.pause_at)
                    in += " " + std::to_string(at);
            }
            break;
    }
    std::string out = "\n  standard output: ";
    switch (options.out) {
        case Stdout::pipe:
            out += "a pipe";
            break;
        case Stdout::dev_full:
            out += "/dev/full";
            break;
        case Stdout::small_file:
            out += "a file that may grow to " + std::to_string(options.file_limit) + " bytes";
            break;
        case Stdout::full_pipe:
            out += "a full non-blocking pipe";
            break;
        case Stdout::packets:
            out += "a pipe in packet mode";
            break;
    }
    return in + out + (options.line_buffered ? ", line-buffered" : "");
}

}  // namespace
}  // namespace detail

using namespace detail;

Result run(const std::string& program, const std::string& input, const Options& options) {
    prepare_parent();
    const LineBuffered launched =
        options.line_buffered ? line_buffered(program) : LineBuffered{program, ""};
    const Command command(launched.path, options.args, launched.preload);
    InputSide in;
    OutputSide out;
    int err[2] = {-1, -1};
    const bool ready = set_up_input(options, input, in) && set_up_output(options, out);
    if (ready && pipe2(err, O_CLOEXEC) != 0)
        could_not("make a pipe for standard error");
    const pid_t pid = ready && err[0] >= 0 ? fork() : -1;
    if (pid < 0) {
        if (ready && err[0] >= 0)
            could_not("start the program (fork)");
        close_all({in.child, in.feed, in.held, out.child, out.pipe, err[0], err[1]});
        if (out.file != out.child)
            close_all({out.file});
        return Result{};
    }
    if (pid == 0) {
        in_child(options, in, out, err[1]);
        command.exec();
    }
    close_all({in.child, err[1]});
    if (out.child != out.file)
        close(out.child);

    Result result;
    result.started = started(launched.path, options.args, streams(options, input));
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(time_limit_ms);
    if (out.filled > 0) {
        // The program has written its prompt (or failed to) once it waits in read(0, ...).
        while (!waits_for_input(pid, in.identity) && Clock::now() < deadline)
            usleep(1000);
        std::string dropped;
        while (dropped.size() < out.filled && drain(out.pipe, dropped)) {
        }
    }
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
    size_t limit = in.feed >= 0 ? next_limit() : 0;
    if (in.feed >= 0 && limit == 0) {
        close(in.feed);
        in.feed = -1;
    }
    bool out_open = out.pipe >= 0, err_open = true;
    while (out_open || err_open) {
        pollfd fds[3] = {{out_open ? out.pipe : -1, POLLIN, 0},
                         {err_open ? err[0] : -1, POLLIN, 0},
                         {in.feed, POLLOUT, 0}};
        const int ready_fds = poll(fds, 3, remaining_ms(deadline));
        if (ready_fds == 0) {
            kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        if (ready_fds < 0)
            continue;
        if (fds[0].revents != 0) {
            const size_t before = result.out.size();
            out_open = drain(out.pipe, result.out);
            if (options.out == Stdout::packets && result.out.size() > before)
                result.writes.push_back(result.out.substr(before));
        }
        if (fds[1].revents != 0)
            err_open = drain(err[0], result.err);
        if (in.feed >= 0 && fds[2].revents != 0) {
            const ssize_t n = write(in.feed, input.data() + written, limit - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            if (written == limit && limit < input.size()) {
                // The pause: the program has taken all of the first part and waits again.
                int unread = 1;
                while ((ioctl(in.feed, FIONREAD, &unread) != 0 || unread > 0 ||
                        !waits_for_input(pid, in.identity)) &&
                       Clock::now() < deadline)
                    usleep(1000);
                limit = next_limit();
            }
            // Done, or the program has stopped reading: either way the input ends here.
            if (written == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                close(in.feed);
                in.feed = -1;
            }
        }
    }
    close_all({in.feed, out.pipe, err[0]});
    result.status = wait_status(pid);
    result.elapsed_ms = elapsed_ms(start);
    close_all({in.held});
    collect_output(options, out, result);
    close_all({out.file});
    return result;
}

}  // namespace harness
