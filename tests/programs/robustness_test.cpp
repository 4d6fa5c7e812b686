// Generated and hostile inputs for every program. Every run must end by itself,
// with status 0 or 1, with standard error empty exactly when the status is 0, and with
// standard output starting with the first prompt. The generator has a fixed seed, so a
// failing input comes back on every run; the failure message shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "harness.h"
#include "pick.h"
#include "rows.h"
#include "sound.h"
#include "texts.h"
#include "under_test.h"

namespace {

using sound::expect_sound;
using sound::random_bytes;
using sound::runs;
using under_test::Program;

// Answers for a program that reads numbers: numbers in the forms a "%lf" read accepts,
// tokens that are not numbers or only begin like one, every kind of white space and zero
// bytes between them, and inputs that end after any number of answers.
std::string number_answers(std::mt19937& rng) {
    // clang-format off
    static const char* const numbers[] = {
        "0", "-0", "3", "-2.5", "+7", ".5", "5.", "00012", "1e3", "1E-3", "2.5e+2",
        "1e308", "1e999", "-1e999", "1e-999", "4e-324", "123456789012345678901234567890",
        "0x10", "0X1p3", "0x.8p1", "-0x1.8P-1", "inf", "-INF", "infinity", "nan", "-NaN",
        "nan(7)"};
    // clang-format on
    static const char* const junk[] = {"x",  "abc",  "1e",   "0x",   "+",        "-",   ".",
                                       "e5", "--1",  "nan(", "\xff", "\xc3\xa9", ",",   "1,5",
                                       "3x", "0x1p", "in",   "-.",   "++1",      "\x7f"};
    static const std::string gaps[] = {
        " ", "\t", "\n", "\r\n", "\v", "\f", "  ", std::string(1, '\0'), ""};
    std::string input;
    const unsigned answers = rng() % 4 == 0 ? rng() % 3 : 3 + rng() % 2;
    for (unsigned i = 0; i < answers; ++i) {
        if (i > 0 || rng() % 4 == 0)
            input += pick(rng, gaps);
        input += rng() % 100 < 90 ? pick(rng, numbers) : pick(rng, junk);
    }
    if (rng() % 2 == 0)
        input += "\n";
    return input;
}

// The programs that read numbers, each on its own generated answers.
class NumberAnswers : public testing::TestWithParam<Program> {};

TEST_P(NumberAnswers, AreHandledSoundly) {
    const Program& p = GetParam();
    std::mt19937 rng(static_cast<unsigned>(p.number_seed));
    for (int i = 0; i < runs; ++i) {
        const std::string input = number_answers(rng);
        expect_sound(p, harness::run(p.path, input));
    }
}

std::vector<Program> reading_numbers() {
    std::vector<Program> found;
    for (const Program& p : under_test::all())
        if (p.number_seed >= 0)
            found.push_back(p);
    return found;
}

std::string folder(const testing::TestParamInfo<Program>& info) {
    return info.param.folder;
}

INSTANTIATE_TEST_SUITE_P(Robustness, NumberAnswers, testing::ValuesIn(reading_numbers()), folder);

class Faults : public testing::TestWithParam<Program> {};

// A standard input that cannot be read: the prompt, then the reason as a read error;
// `windows`, where not empty, is the reason a Windows program gives instead.
void expect_read_error(const Program& p, harness::Stdin in, const std::string& reason,
                       const std::string& windows = "") {
    ASSERT_TRUE(p.has_row) << under_test::no_row(p);
    harness::Options options;
    options.in = in;
    const harness::Result r = harness::run(p.path, "", options);
    expect_sound(p, r);
    SCOPED_TRACE(harness::report(r));
    EXPECT_EQ(r.out, p.first_prompt);
    EXPECT_EQ(r.err,
              texts::read_error(
                  p.name, harness::windows_programs() && !windows.empty() ? windows : reason));
    EXPECT_EQ(r.status, 1);
}

TEST_P(Faults, StandardInputClosed) {
    expect_read_error(GetParam(), harness::Stdin::closed, "Bad file descriptor",
                      "Invalid argument");
}

// Standard input in non-blocking mode, with nothing in it yet.
TEST_P(Faults, StandardInputNonBlocking) {
    const std::string why = harness::nonblocking_reads();
    if (!why.empty())
        GTEST_SKIP() << why;
    expect_read_error(GetParam(), harness::Stdin::nonblocking, "Resource temporarily unavailable");
}

TEST_P(Faults, SixtyFourKibOfRandomBytes) {
    ASSERT_TRUE(GetParam().has_row) << under_test::no_row(GetParam());
    std::mt19937 rng(64);
    const std::string input = random_bytes(rng, 64 * 1024);
    expect_sound(GetParam(), harness::run(GetParam().path, input));
}

INSTANTIATE_TEST_SUITE_P(Programs, Faults, testing::ValuesIn(under_test::all()), folder);

// Output that cannot be written, wherever the failure falls: the program must say why,
// and never end as if all was written. What did get written is the start of the output
// of a run whose output all got through.
struct OutputFault {
    const char* name;
    harness::Stdout out;
    long limit;          // Stdout::small_file: bytes the file may hold, or if negative, that
                         // many fewer than the whole output
    bool line_buffered;  // standard output line-buffered, as on a terminal
    std::string reason;
    std::string (*needs)() = nullptr;  // where set, the facility it needs: the harness's
                                       // reason it skips without it, or "" (skips.cpp)
};

void PrintTo(const OutputFault& f, std::ostream* os) {
    *os << f.name;
}

class OutputFaults : public testing::TestWithParam<std::tuple<Program, OutputFault>> {};

TEST_P(OutputFaults, AreReported) {
    const auto& [p, fault] = GetParam();
    ASSERT_TRUE(p.has_row) << under_test::no_row(p);
    const std::string input = "1 2 3 4 5\n";
    harness::Options options;
    options.out = fault.out;
    if (fault.line_buffered) {
        const std::string why = harness::line_buffering(p.path);
        if (!why.empty())
            GTEST_SKIP() << why;
        // The library is preloaded, which a sanitizer's runtime must allow.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asan_options =
            std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
        setenv("ASAN_OPTIONS", asan_options.c_str(), 1);
        // First, that it took effect: each line is a write of its own, where a fully
        // buffered output writes a line and what follows it together (a prompt, say).
        // Where no line is followed by more output before a flush (one prompt, then the
        // result), both write the same, and so does the row that follows.
        harness::Options packets;
        packets.out = harness::Stdout::packets;
        packets.line_buffered = true;
        const harness::Result lines = harness::run(p.path, input, packets);
        SCOPED_TRACE(harness::report(lines));
        ASSERT_EQ(lines.status, 0);
        ASSERT_FALSE(lines.writes.empty());
        for (const std::string& write : lines.writes)
            ASSERT_EQ(write.find('\n'),
                      write.find('\n') == std::string::npos ? std::string::npos : write.size() - 1)
                << "not line-buffered: a write of \"" << harness::escaped(write) << "\"";
        options.line_buffered = true;
    }
    if (fault.needs != nullptr && !fault.needs().empty())
        GTEST_SKIP() << fault.needs();
    if (fault.out == harness::Stdout::full_pipe && !harness::waits_seen().empty())
        GTEST_SKIP() << harness::waits_seen();

    const harness::Result whole = harness::run(p.path, input);
    ASSERT_EQ(whole.status, 0) << harness::report(whole);
    const std::string& all = whole.out;
    std::string written;
    if (fault.out == harness::Stdout::small_file) {
        options.file_limit =
            fault.limit >= 0 ? fault.limit : static_cast<long>(all.size()) + fault.limit;
        written = all.substr(0, static_cast<size_t>(options.file_limit));
    } else if (fault.out == harness::Stdout::full_pipe) {
        // The first prompt is lost; once the program waits for its answer, the pipe has
        // room again, and the rest gets through.
        written = all.substr(p.first_prompt.size());
    }
    const harness::Result r = harness::run(p.path, input, options);
    SCOPED_TRACE(harness::report(r));
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, written);
    EXPECT_EQ(r.err, texts::write_error(p.name, fault.reason));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, OutputFaults,
    testing::Combine(
        testing::ValuesIn(under_test::all()),
        testing::Values(
            OutputFault{"full_device", harness::Stdout::dev_full, 0, false,
                        "No space left on device"},
            OutputFault{"file_full_in_the_first_prompt", harness::Stdout::small_file, 10, false,
                        "File too large", harness::file_size_limit},
            OutputFault{"file_full_in_the_last_line", harness::Stdout::small_file, -3, false,
                        "File too large", harness::file_size_limit},
            OutputFault{"file_full_in_the_last_line_line_buffered", harness::Stdout::small_file, -3,
                        true, "File too large", harness::file_size_limit},
            // A write that fails for a while: output to a full non-blocking pipe.
            OutputFault{"pipe_full_for_a_while", harness::Stdout::full_pipe, 0, false,
                        "Resource temporarily unavailable", harness::nonblocking_writes})),
    [](const testing::TestParamInfo<std::tuple<Program, OutputFault>>& info) {
        return std::get<0>(info.param).folder + "_" + std::get<1>(info.param).name;
    });

// A process killed by a signal (here a shell that sends itself SIGSEGV, as a crash would,
// with no core file) is reported with status 128 + the signal's number, never as one that
// ended well, whether it ran with bytes on its input or in a dialogue over pipes.
VORNASK_RUN_TABLE(Crashes, AreToldByTheirSignal)

using rows::bytes;
using rows::Run;

const rows::Around crash = rows::in_shell("ulimit -c 0; kill -SEGV $$");
// The shell ends before it starts the program: any program of the build serves.
const std::string* const any_program = &under_test::all().front().path;

INSTANTIATE_TEST_SUITE_P(Harness, Crashes,
                         testing::Values(Run{"bytes_in", any_program, bytes("1 2 3\n"), "", "",
                                             128 + SIGSEGV, crash},
                                         Run{"over_pipes", any_program, rows::typed_over_pipes({}),
                                             "", "", 128 + SIGSEGV, crash}),
                         rows::name);

}  // namespace
