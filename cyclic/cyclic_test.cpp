// vornask-cyclic: the five bytes rotated, whatever they are, random bytes, and input that
// ends early, over a pipe; input split between reads, and what it leaves of a file; a long
// line typed on a terminal (its other terminal dialogues are cases of screens.txt).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "rows.h"
#include "sound.h"
#include "texts.h"
#include "under_test.h"

namespace {

using rows::bytes;
using rows::file;
using rows::followed_by;
using rows::pieces;
using rows::Run;
using rows::typed;
using texts::on_screen;
using namespace texts::cyclic;

const std::string program = harness::program(VORNASK_CYCLIC);
const std::string* const cyclic = &program;

VORNASK_RUN_TABLE(Cyclic, Dialogue)

INSTANTIATE_TEST_SUITE_P(
    Rotation, Cyclic,
    testing::Values(Run{"letters", cyclic, bytes("abcde\n"), rotated("bcdea"), "", 0},
                    Run{"digits", cyclic, bytes("12345"), rotated("23451"), "", 0},
                    Run{"blanks_count", cyclic, bytes("a b c"), rotated(" b ca"), "", 0},
                    Run{"line_end_is_a_character", cyclic, bytes("ab\ncd\n"), rotated("b\ncda"), "",
                        0},
                    Run{"only_five_are_used", cyclic, bytes("abcdefgh\n"), rotated("bcdea"), "", 0},
                    Run{"tab_and_zero_byte", cyclic, bytes(std::string("\t\0xyz", 5)),
                        rotated(std::string("\0xyz\t", 5)), "", 0},
                    // Bytes, not characters: each byte of an encoded letter is a cell.
                    Run{"bytes_of_a_multibyte_letter", cyclic,
                        bytes("\xc3\xa9"
                              "abc"),
                        rotated("\xa9"
                                "abc\xc3"),
                        "", 0},
                    Run{"high_bytes", cyclic, bytes("\xff\x80\x01\x7f\xfe"),
                        rotated("\x80\x01\x7f\xfe\xff"), "", 0},
                    // Ctrl-Z ends the input only at a Windows console: from a pipe it is a byte.
                    Run{"ctrl_z_byte", cyclic,
                        bytes("ab\x1a"
                              "cd"),
                        rotated("b\x1a"
                                "cda"),
                        "", 0},
                    Run{"arguments_are_ignored", cyclic, bytes("abcde"), rotated("bcdea"), "", 0,
                        rows::with_args({"--help", "x"})}),
    rows::name);

// Input that ends early is an error, not a line of unfilled cells; the message says how far
// the input got.
INSTANTIATE_TEST_SUITE_P(
    ShortInput, Cyclic,
    testing::Values(Run{"no_input", cyclic, bytes(""), prompt, ended_after(0), 1},
                    Run{"one_byte", cyclic, bytes("a"), prompt, ended_after(1), 1},
                    Run{"four_bytes", cyclic, bytes("abcd"), prompt, ended_after(4), 1},
                    Run{"line_end_counts_but_is_not_enough", cyclic, bytes("ab\n"), prompt,
                        ended_after(3), 1},
                    // The null device is a character device, but no console: reading it
                    // finds the input's end at once.
                    Run{"null_device", cyclic, bytes(""), prompt, ended_after(0), 1,
                        rows::in_shell("\"$0\" </dev/null")}),
    rows::name);

// Only five bytes are taken: the program ends normally while the rest of a long input is
// still being written.
VORNASK_RUN_TABLE(LongInput, IsReadOrRefused)

INSTANTIATE_TEST_SUITE_P(Robustness, LongInput,
                         testing::Values(Run{"cyclic_very_long_input", cyclic,
                                             bytes(std::string(4 << 20, '9')), rotated("99999"), "",
                                             0}),
                         rows::name);

// Random bytes: the run is sound (sound.h), and the whole output is known, the first five
// characters, rotated. The generator has a fixed seed, so a failing input comes back on
// every run; the failure message shows it.
TEST(Robustness, CyclicOnRandomBytes) {
    const under_test::Program& p = under_test::find(name);
    std::mt19937 rng(20261222);
    for (int i = 0; i < sound::runs; ++i) {
        const std::string input = sound::random_bytes(rng, rng() % 10);
        const harness::Result r = harness::run(p.path, input);
        sound::expect_sound(p, r);
        // The characters it reads: a Windows program reads each CR LF as one line end.
        const std::string read = harness::folded(input);
        SCOPED_TRACE(harness::report(r));
        if (read.size() >= 5) {
            EXPECT_EQ(r.out, rotated(read.substr(1, 4) + read[0]));
        } else {
            EXPECT_EQ(r.out, p.first_prompt);
        }
    }
}

// The pieces that the reads deliver make one stream, and what the program did not take
// stays in a file for the next reader.
VORNASK_RUN_TABLE(Reads, AsOneStream)

INSTANTIATE_TEST_SUITE_P(
    Table, Reads,
    testing::Values(Run{"cyclic_split_between_two_reads", cyclic, pieces({"ab", "cde"}),
                        rotated("bcdea"), "", 0},
                    // A CR LF split between two reads is still one line end where CR LF is one
                    // (Windows), and two characters elsewhere.
                    Run{"cr_lf_split_between_two_reads", cyclic, pieces({"ab\r", "\ncde"}),
                        rotated(harness::windows_programs() ? "b\ncda" : "b\r\nca"), "", 0},
                    Run{"cyclic_leaves_the_rest_of_a_file", cyclic, file("abcdefgh\nmore\n"),
                        rotated("bcdea") + "fgh\nmore\n", "", 0, followed_by("cat")},
                    Run{"cyclic_leaves_one_byte_of_a_file", cyclic, file("abcdef"),
                        rotated("bcdea") + "f", "", 0, followed_by("cat")},
                    // A file whose offset stands past its start: the program reads from there on,
                    // and what it gives back is counted from there too.
                    Run{"cyclic_leaves_the_rest_of_a_file_read_from_an_offset", cyclic,
                        file("skipped abcdefgh\n", 8), rotated("bcdea") + "fgh\n", "", 0,
                        followed_by("cat")}),
    rows::name);

// Over pipes nothing is echoed and standard output is fully buffered: a prompt that is not
// flushed never comes, and the test fails by time-out.
VORNASK_RUN_TABLE(OverPipes, EachPromptComesBeforeTheWait)

INSTANTIATE_TEST_SUITE_P(Dialogues, OverPipes,
                         testing::Values(Run{"cyclic", cyclic,
                                             rows::typed_over_pipes({{prompt, "abcde\n"}}),
                                             rotated("bcdea"), "", 0}),
                         rows::name);

// The result as the terminal shows it.
const std::string shown_result = on_screen(heading + "bcdea\n");

// Whether `s` is the bytes of `a` and of `b` mixed, each in its own order.
bool interleaved(const std::string& s, const std::string& a, const std::string& b) {
    if (s.size() != a.size() + b.size())
        return false;
    // can[i][j]: the first i + j bytes of s are the first i of a and the first j of b.
    std::vector<std::vector<bool>> can(a.size() + 1, std::vector<bool>(b.size() + 1, false));
    for (size_t i = 0; i <= a.size(); ++i)
        for (size_t j = 0; j <= b.size(); ++j)
            can[i][j] = (i == 0 && j == 0) ||
                        (i > 0 && can[i - 1][j] && a[i - 1] == s[i + j - 1]) ||
                        (j > 0 && can[i][j - 1] && b[j - 1] == s[i + j - 1]);
    return can[a.size()][b.size()];
}

// A line typed ahead, beyond the line the program reads, stays for the shell (here
// `head`). The terminal wakes the program at the first line end, and echoes the line typed
// ahead as it takes it, which may be after the program has written its result: so its
// echo may fall anywhere in the program's output.
struct TypedAhead {
    std::string name;
    std::string line;   // the line the program reads, without its line end
    std::string ahead;  // the line typed ahead of it, with its line end
    int head;           // the bytes `head` takes of what is left
};

class OnATerminalLine : public testing::TestWithParam<TypedAhead> {};

TEST_P(OnATerminalLine, LeavesTheLineTypedAheadToTheShell) {
    const TypedAhead& t = GetParam();
    const std::string why = harness::terminal_screens();
    if (!why.empty())
        GTEST_SKIP() << why;
    const harness::Screen s = harness::converse(
        "/bin/sh", {{prompt, t.line + "\n" + t.ahead}, {"bcdea\r\n", "\x04"}},
        harness::Console::terminal, {"-c", "\"$0\"; head -c " + std::to_string(t.head), *cyclic});
    SCOPED_TRACE(harness::report(s));
    EXPECT_FALSE(s.timed_out);
    EXPECT_EQ(s.status, 0);
    const std::string typed = prompt + t.line + "\r\n";
    const std::string printed = on_screen(t.ahead.substr(0, t.head));
    ASSERT_GE(s.shown.size(), typed.size() + printed.size());
    EXPECT_EQ(s.shown.substr(0, typed.size()), typed);
    EXPECT_EQ(s.shown.substr(s.shown.size() - printed.size()), printed);
    const std::string between =
        s.shown.substr(typed.size(), s.shown.size() - typed.size() - printed.size());
    EXPECT_TRUE(interleaved(between, shown_result, on_screen(t.ahead)))
        << harness::escaped(between);
}

// The longest line a terminal holds, with its line end, fills one read of 4096 bytes: none
// of that line is left, and the line typed ahead beyond it is the shell's. For Windows
// programs they skip; the console table's line_typed_ahead_after_a_long_line shows the
// long one at wine's console.
INSTANTIATE_TEST_SUITE_P(
    Long, OnATerminalLine,
    testing::Values(TypedAhead{"cyclic", "abcde" + std::string(4090, 'x'), "typed ahead\n", 9},
                    TypedAhead{"line_typed_ahead_left_to_the_shell", "abcdefg", "for head\n", 60}),
    [](const testing::TestParamInfo<TypedAhead>& info) { return info.param.name; });

}  // namespace
