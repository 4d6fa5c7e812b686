// Runs a program as a separate process, the way its users meet it: bytes on standard
// input, and what it wrote to standard output and standard error, with its exit status
// (run(), run.cpp); a dialogue typed at its prompts (converse(), process.cpp); the
// programs under test, the build's own or another target's through its runner (program(),
// runner.cpp); and the reasons a test skips where a facility is missing (skips.cpp).
#pragma once

#include <string>
#include <vector>

namespace harness {

// A program that runs longer than this is killed, so a hang fails a test instead of
// hanging the whole run.
constexpr int time_limit_ms = 10000;

struct Result {
    std::string out;                  // every byte written to standard output
    std::string err;                  // every byte written to standard error
    std::vector<std::string> writes;  // for Stdout::packets: each write to standard output
    int status = -1;                  // exit status, or 128 + the signal that ended it
    bool timed_out = false;           // killed for running past time_limit_ms
    long elapsed_ms = 0;              // from the start to the end
    std::string started;              // how it was started, for report(): the command,
                                      // the runner, the input and where the output went
};

enum class Stdin {
    bytes,        // a pipe that the test writes the input into, as the program reads it
    closed,       // no standard input at all
    file,         // a regular file that holds the input, read from `Options::file_offset`
    nonblocking,  // a pipe in non-blocking mode that holds the input (a pipe's worth at
                  // most) before the program starts, and whose writer stays open: once
                  // the input is read, a read fails with EAGAIN
};
enum class Stdout {
    pipe,
    dev_full,    // every write fails with ENOSPC
    small_file,  // a regular file that may grow to `Options::file_limit` bytes: the
                 // writes that would go past it fail with EFBIG; `out` holds what the
                 // file got
    full_pipe,   // a pipe in non-blocking mode and already full, so that the first
                 // write fails with EAGAIN; once the program waits for its input, the
                 // test empties the pipe, and later writes get through
    packets,     // a pipe in packet mode: each write arrives on its own, in
                 // `Result::writes`
};
struct Options {
    Stdin in = Stdin::bytes;
    Stdout out = Stdout::pipe;
    std::vector<std::string> args;  // command-line arguments after the program name
    long file_limit = 20;           // for Stdout::small_file
    long file_offset = 0;           // for Stdin::file: where the program's reads start
    std::vector<size_t> pause_at;   // for Stdin::bytes: offsets in the input, rising; the
                                    // bytes before each are written, and the rest only once
                                    // the program has read them all and waits for more, so
                                    // that each piece comes in a read of its own
    bool line_buffered = false;     // the program's standard output line-buffered, as on a
                                    // terminal, by the preload library (line_buffering())
};

// The program to test: `built`, the path the build gave it, or where the environment
// variable VORNASK_PROGRAMS names a folder, the program of that name there (to run the
// tests against programs built otherwise, against another C library, say). Where
// VORNASK_WINDOWS is set as well (not empty), as tests/targets/target_suite.sh sets it
// for a target whose row in cmake/targets.txt runs it under wine, the programs are
// Windows programs, and the name gets ".exe". Where VORNASK_RUNNER holds a command as
// well (words split on blanks, no quoting), such as "qemu-aarch64 -L /" or
// "setarch x86_64 -R /usr/lib/wine/wine64", the path is a script named like the
// program, in a folder of this test process's own, that does `exec RUNNER PROGRAM "$@"`:
// the process that the test starts is the runner itself, so what the harness sees in
// /proc and the time limit's kill reach it.
std::string program(const char* built);

// Whether the programs under test are Windows programs (see program()).
bool windows_programs();

// `bytes` as the programs under test read or write them as text: for Windows programs,
// each CR LF as one line end (LF); for others, as they are.
std::string folded(const std::string& bytes);

// Why the programs' standard output cannot be line-buffered from outside them, or an
// empty string where Options::line_buffered works: the library that VORNASK_PRELOAD
// names is preloaded, through the runner's -E LD_PRELOAD=... where there is one, as
// qemu-user takes it. Without VORNASK_PRELOAD it is the build's own library for the
// build's own programs, and none for those of VORNASK_PROGRAMS. A library for another
// machine than the program's (by their ELF headers) fails the test that asked.
std::string line_buffering(const std::string& program);

// The skip reason for tests on a pseudo-terminal where its screen is not the program's
// bytes, or an empty string where it is.
std::string terminal_screens();

// The skip reason for tests of a non-blocking standard input where the programs cannot
// have one, or an empty string where they can.
std::string nonblocking_reads();

// The skip reason for tests of a standard output into a full non-blocking pipe where the
// programs cannot have one, or an empty string where they can.
std::string nonblocking_writes();

// The skip reason for tests of a standard output into a file that reaches its size limit
// (RLIMIT_FSIZE) where the programs cannot have one, or an empty string where they can.
std::string file_size_limit();

// The skip reason for tests that must see when a program waits for input, where this
// system cannot tell it (no /proc/PID/syscall), or an empty string where it can.
std::string waits_seen();

// Has each test that skips recorded, with its reason, in the file that VORNASK_SKIPS
// names (a line "TARGET<TAB>TEST<TAB>NAME<TAB>REASON", TARGET from VORNASK_TARGET, NAME
// the name of the reason in skips.cpp's table, or "-" for a reason not in it); the main
// of every test program that starts the programs calls it (main.cpp).
void record_skips();

// `bytes` as text for a failure message: every byte that is not plain text as \xNN.
std::string escaped(const std::string& bytes);

// `bytes` escaped and in double quotes, cut after `limit` bytes with a count of them all.
std::string excerpt(const std::string& bytes, size_t limit = 200);

// The whole of a run, for the message of a test that fails on it: the command and the
// runner that started it, its input, its status, whether it was killed for its time, how
// long it took, and all of its standard output and standard error (or of its screen).
// Each test that asserts about a run shows it (SCOPED_TRACE(harness::report(r))), so that
// a run that fails by chance can be told from the program's own fault.
std::string report(const Result& result);

// Runs `program` with `input` on a pipe as its standard input.
Result run(const std::string& program, const std::string& input, const Options& options = {});

// One exchange of a terminal dialogue: wait until `prompt` is on the screen, then type
// `answer` (with the Enter key, if it holds one). Where the prompt cannot reach the screen
// (standard output elsewhere), `wait_for_read` waits instead until the program has taken
// what was typed before and waits in a read of its standard input again.
struct Step {
    std::string prompt;
    std::string answer;
    bool wait_for_read = false;
};

struct Screen {
    std::string shown;       // every byte shown, echo included
    int status = -1;         // as in Result
    bool timed_out = false;  // a prompt never came, or the program did not end
    long elapsed_ms = 0;     // from the start to the end
    std::string started;     // as in Result: the command, the runner, the keys typed
};

enum class Console {
    terminal,  // a pseudo-terminal in its usual cooked mode with echo
    pipes,     // pipes, as when another program drives the dialogue: no echo, and
               // standard output fully buffered unless the program flushes it
};

// Whether this system can open a pseudo-terminal for `Console::terminal`.
bool terminal_available();

// Runs `program` on `console` and types each answer only once its prompt is shown,
// after everything shown before it. Standard error is shown along with standard output.
// On the terminal, standard output may go to /dev/full instead (Stdout::dev_full).
Screen converse(const std::string& program, const std::vector<Step>& steps,
                Console console = Console::terminal, const std::vector<std::string>& args = {},
                Stdout out = Stdout::pipe);

// The whole of a dialogue, as report() gives a run's: the keys typed and the screen.
std::string report(const Screen& screen);

}  // namespace harness
