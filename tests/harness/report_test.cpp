// The failure report of a run and of a dialogue (harness::report()), one row a case: each
// kind of standard input and output and how it was given, a runner and none, plain, empty
// and quoted words, a timeout and none, standard error, and output cut with its marker,
// each with the whole report that a developer reads first when a test fails on it. The
// runs are real: small shell scripts, started as the tests start the programs. For the
// row that starts a program through the runner's script, the test sets VORNASK_PROGRAMS
// to a folder of its own (SCRIPTS_DIR), where it writes the scripts, and VORNASK_RUNNER to
// a runner of three words (env -u NOTHING), before anything of the harness reads them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::Options;
using harness::Stdin;
using harness::Stdout;

// Set before main(), and so before the harness reads them (once, at its first use).
const bool environment_set = [] {
    // The last argument makes these values replace any that the test was started with, so the
    // expected reports hold in every environment.
    setenv("VORNASK_PROGRAMS", SCRIPTS_DIR, 1);
    setenv("VORNASK_RUNNER", "env -u NOTHING", 1);
    unsetenv("VORNASK_WINDOWS");
    unsetenv("VORNASK_PRELOAD");
    return true;
}();

// The script `name` written in the folder of VORNASK_PROGRAMS.
std::string script(const std::string& name, const std::string& text) {
    // The result is not checked, since the folder exists already from the second script on; a real
    // failure shows when the file is written.
    mkdir(SCRIPTS_DIR, 0755);
    const std::string path = std::string(SCRIPTS_DIR) + "/" + name;
    std::ofstream file(path);
    file << "#!/bin/sh\n" << text;
    // Closing flushes the text, so that the check below sees a failed write. It must also come
    // before the script is started, as Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    EXPECT_TRUE(file && chmod(path.c_str(), 0755) == 0) << "could not write " << path;
    return path;
}

// The report with its one varying number, the time the run took, as @MS@.
std::string timeless(std::string report) {
    // " after 12 ms" becomes " after @MS@ ms". The limit in "killed for running past 10000 ms"
    // stays, as " after " does not stand before it.
    const std::string before = " after ", after = " ms";
    for (size_t at = report.find(before); at != std::string::npos;
         at = report.find(before, at + 1)) {
        const size_t digits = at + before.size();
        size_t end = digits;
        while (end < report.size() && report[end] >= '0' && report[end] <= '9')
            ++end;
        // Without a digit and " ms" behind it, an " after " belongs to some other text, such as
        // the program's output, and is left alone.
        if (end > digits && report.compare(end, after.size(), after) == 0)
            report.replace(digits, end - digits, "@MS@");
    }
    return report;
}

// The search goes on behind the inserted text, so `to` may contain `from` without looping. `from`
// must not be empty: an empty string is found everywhere and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// `report` is compared with the whole report after timeless(), so it has @MS@ for the time. `args`
// replaces whatever options.args holds.
struct RunRow {
    const char* name;
    std::vector<std::string> args;  // of /bin/sh
    std::string input;
    Options options;
    std::string report;
};

// As long as the 4000 bytes that report() shows of a stream: output of this length appears whole,
// and one byte more brings the marker with the count. It must stay above the tables, which copy it
// as they are initialised in order.
const std::string zeros4000(4000, '0');

// The timeout row uses exec so that the kill reaches sleep itself and not a shell waiting for it;
// its status is 128 + 9 = 137. That row takes the full time limit to run.
const RunRow run_rows[] = {
    {"a_pipe_standard_error_and_no_runner",
     {"-c", "cat; printf err >&2"},
     "abc",
     {},
     "the run: /bin/sh -c 'cat; printf err >&2'\n"
     "  no runner: the program itself\n"
     "  standard input: a pipe: \"abc\"\n"
     "  standard output: a pipe\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "stdout: \"abc\"\n"
     "stderr: \"err\""},
    {"a_pipe_in_pieces_and_dev_full",
     {"-c", "read -r a; read -r b; read -r c; exit 3"},
     "ab\ncd\nef\n",
     [] {
         // The nine bytes are three lines of three, so pauses before bytes 3 and 6 give each
         // `read` of the script a line of its own. The script writes nothing, so /dev/full causes
         // no error and the status is the script's own 3.
         Options o;
         o.pause_at = {3, 6};
         o.out = Stdout::dev_full;
         return o;
     }(),
     "the run: /bin/sh -c 'read -r a; read -r b; read -r c; exit 3'\n"
     "  no runner: the program itself\n"
     "  standard input: a pipe: \"ab\\x0acd\\x0aef\\x0a\", paused before byte 3 6\n"
     "  standard output: /dev/full\n"
     "ended with status 3 after @MS@ ms, not timed out\n"
     "stdout: \"\"\n"
     "stderr: \"\""},
    {"closed_and_a_small_file",
     {"-c", "printf 01234"},
     "",
     [] {
         // The script writes exactly the five bytes that the file may hold, so the write succeeds
         // and the status is 0.
         Options o;
         o.in = Stdin::closed;
         o.out = Stdout::small_file;
         o.file_limit = 5;
         return o;
     }(),
     "the run: /bin/sh -c 'printf 01234'\n"
     "  no runner: the program itself\n"
     "  standard input: closed\n"
     "  standard output: a file that may grow to 5 bytes\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "stdout: \"01234\"\n"
     "stderr: \"\""},
    {"a_file_from_an_offset_and_packets",
     {"-c", "cat"},
     "abcdef",
     [] {
         // The report quotes the whole input, while the program gets only what follows the first
         // two bytes: "cdef".
         Options o;
         o.in = Stdin::file;
         o.file_offset = 2;
         o.out = Stdout::packets;
         return o;
     }(),
     "the run: /bin/sh -c cat\n"
     "  no runner: the program itself\n"
     "  standard input: a file, read from byte 2: \"abcdef\"\n"
     "  standard output: a pipe in packet mode\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "stdout: \"cdef\"\n"
     "stderr: \"\""},
    {"a_non_blocking_pipe",
     {"-c", "read -r line; printf %s \"$line\""},
     "xy\n",
     [] {
         // The line is in the pipe before the shell starts, so its read finds the data at once
         // although the descriptor does not block.
         Options o;
         o.in = Stdin::nonblocking;
         return o;
     }(),
     "the run: /bin/sh -c 'read -r line; printf %s \"$line\"'\n"
     "  no runner: the program itself\n"
     "  standard input: a non-blocking pipe that holds it all: \"xy\\x0a\"\n"
     "  standard output: a pipe\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "stdout: \"xy\"\n"
     "stderr: \"\""},
    {"plain_empty_and_quoted_words",
     {"-c", "exit 0", "", "it's", "plain-word_1.2/x=y:z,+%@", "a\"b", "'"},
     "",
     {},
     "the run: /bin/sh -c 'exit 0' '' 'it'\\''s' plain-word_1.2/x=y:z,+%@ 'a\"b' ''\\'''\n"
     "  no runner: the program itself\n"
     "  standard input: a pipe: \"\"\n"
     "  standard output: a pipe\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "stdout: \"\"\n"
     "stderr: \"\""},
    {"output_of_the_limit_whole",
     {"-c", "printf %04000d 0"},
     "",
     {},
     "the run: /bin/sh -c 'printf %04000d 0'\n"
     "  no runner: the program itself\n"
     "  standard input: a pipe: \"\"\n"
     "  standard output: a pipe\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "stdout: \"" +
         zeros4000 +
         "\"\n"
         "stderr: \"\""},
    {"output_past_the_limit_cut_with_its_count",
     {"-c", "printf %04001d 0 >&2"},
     "",
     {},
     "the run: /bin/sh -c 'printf %04001d 0 >&2'\n"
     "  no runner: the program itself\n"
     "  standard input: a pipe: \"\"\n"
     "  standard output: a pipe\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "stdout: \"\"\n"
     "stderr: \"" +
         zeros4000 + "\"... (4001 bytes)"},
    {"killed_for_its_time",
     {"-c", "exec sleep 60"},
     "",
     {},
     "the run: /bin/sh -c 'exec sleep 60'\n"
     "  no runner: the program itself\n"
     "  standard input: a pipe: \"\"\n"
     "  standard output: a pipe\n"
     "ended with status 137 after @MS@ ms, killed for running past 10000 ms\n"
     "stdout: \"\"\n"
     "stderr: \"\""},
};

class RunReport : public testing::TestWithParam<RunRow> {};

// /bin/sh goes to run() directly and not through harness::program(), which is why these rows
// expect "no runner" even though VORNASK_RUNNER is set.
TEST_P(RunReport, SaysAllOfIt) {
    const RunRow& row = GetParam();
    // The row is const and shared, so the arguments are added to a copy of its options.
    const harness::Result r = harness::run("/bin/sh", row.input, [&] {
        Options o = row.options;
        o.args = row.args;
        return o;
    }());
    EXPECT_EQ(timeless(harness::report(r)), row.report);
}

INSTANTIATE_TEST_SUITE_P(Rows, RunReport, testing::ValuesIn(run_rows),
                         [](const testing::TestParamInfo<RunRow>& info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique in its table and made of letters, digits and underscores.
                             return info.param.name;
                         });

// A program of VORNASK_PROGRAMS started through the runner's script: the script's command.
TEST(RunReport, ThroughTheRunner) {
    // Prints its arguments joined by spaces, so the output shows that "a b" came through the
    // runner.
    const std::string talk = script("talk", "printf '%s' \"$*\"\n");
    // Only the last part of this path counts: the expected command names the script in
    // SCRIPTS_DIR, not one in /elsewhere.
    const std::string started = harness::program("/elsewhere/talk");
    // Getting the script's own path back would mean that it starts without a runner, and the
    // "where" line below could not appear.
    ASSERT_NE(started, talk) << "VORNASK_RUNNER names no runner";
    Options o;
    o.args = {"a b"};
    const harness::Result r = harness::run(started, "", o);
    EXPECT_EQ(timeless(harness::report(r)), "the run: " + started + " 'a b'\n  where " + started +
                                                " runs: 'env' '-u' 'NOTHING' '" + talk +
                                                "' \"$@\"\n"
                                                "  standard input: a pipe: \"\"\n"
                                                "  standard output: a pipe\n"
                                                "ended with status 0 after @MS@ ms, not timed out\n"
                                                "stdout: \"a b\"\n"
                                                "stderr: \"\"");
}

// `text` is written to a script of its own for each row, whose path is known only when the test
// runs; hence the placeholder in `report`.
struct DialogueRow {
    const char* name;
    std::string text;  // of the script
    std::vector<harness::Step> steps;
    harness::Console console;
    std::string report;  // @PROGRAM@ for the script's path
};

// The doubled backslash leaves \n for the shell's printf to turn into a newline. The prompt has no
// newline after it, so the answer's echo follows it on the same line.
const std::string greeting =
    "printf 'Name: '\nread -r name\nprintf 'Hello, %s: this line runs past forty bytes.\\n' "
    "\"$name\"\n";

// The same script shows both consoles: the terminal echoes "Bo" and ends lines with \x0d\x0a,
// while over pipes the greeting follows the prompt directly. The last row types nothing, so
// converse() just reads until the script ends.
const DialogueRow dialogue_rows[] = {
    {"over_pipes",
     greeting,
     {{"Name: ", "Ann\n"}},
     harness::Console::pipes,
     "the dialogue: @PROGRAM@\n"
     "  no runner: the program itself\n"
     "  over pipes; typed:\n"
     "    at \"Name: \": \"Ann\\x0a\"\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "screen: \"Name: Hello, Ann: this line runs past forty bytes.\\x0a\""},
    {"on_a_terminal_once_it_waits",
     greeting,
     {{"", "Bo\n", true}},
     harness::Console::terminal,
     "the dialogue: @PROGRAM@\n"
     "  no runner: the program itself\n"
     "  on a pseudo-terminal; typed:\n"
     "    once it waits to read: \"Bo\\x0a\"\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "screen: \"Name: Bo\\x0d\\x0aHello, Bo: this line runs past forty bytes.\\x0d\\x0a\""},
    {"a_screen_past_the_limit",
     "printf %04001d 0\n",
     {},
     harness::Console::pipes,
     "the dialogue: @PROGRAM@\n"
     "  no runner: the program itself\n"
     "  over pipes; typed:\n"
     "ended with status 0 after @MS@ ms, not timed out\n"
     "screen: \"" +
         zeros4000 + "\"... (4001 bytes)"},
};

class DialogueReport : public testing::TestWithParam<DialogueRow> {};

TEST_P(DialogueReport, SaysAllOfIt) {
    const DialogueRow& row = GetParam();
    // Fails here, rather than in a confusing comparison, if the settings were not made before the
    // test.
    ASSERT_TRUE(environment_set);
    // A terminal row fails where there is no pseudo-terminal; it is not skipped.
    ASSERT_TRUE(row.console != harness::Console::terminal || harness::terminal_available())
        << "no pseudo-terminal here";
    // A file name for each row keeps tests that run side by side from overwriting a script another
    // one is executing.
    const std::string path = script(std::string("dialogue-") + row.name, row.text);
    const harness::Screen s = harness::converse(path, row.steps, row.console);
    // The expected report has the path without quotes, so SCRIPTS_DIR may contain only characters
    // that shell_word() leaves plain; a space in it would fail every row.
    EXPECT_EQ(timeless(harness::report(s)), replaced(row.report, "@PROGRAM@", path));
}

INSTANTIATE_TEST_SUITE_P(Rows, DialogueReport, testing::ValuesIn(dialogue_rows),
                         [](const testing::TestParamInfo<DialogueRow>& info) {
                             return info.param.name;
                         });

}  // namespace
