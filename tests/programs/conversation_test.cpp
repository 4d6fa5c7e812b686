// Dialogues typed at the prompts, answered only once each prompt is shown: over pipes,
// as when another program drives the dialogue, and on a pseudo-terminal, where a message
// must start at the beginning of a screen line and never after a blank one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "rows.h"
#include "texts.h"
#include "under_test.h"

namespace {

using rows::in_shell;
using rows::Run;
using rows::typed;
using texts::on_screen;
using namespace texts::areas;
using texts::cyclic::prompt;
using texts::quadratic::a;
using texts::quadratic::b;
using texts::quadratic::c;

const std::string* const areas = under_test::named(texts::areas::name);
const std::string* const cyclic = under_test::named(texts::cyclic::name);
const std::string* const quadratic = under_test::named(texts::quadratic::name);

// Over pipes nothing is echoed and standard output is fully buffered: a prompt that is not
// flushed never comes, and the test fails by time-out.
VORNASK_RUN_TABLE(OverPipes, EachPromptComesBeforeTheWait)

INSTANTIATE_TEST_SUITE_P(
    Dialogues, OverPipes,
    testing::Values(
        Run{"cyclic", cyclic, rows::typed_over_pipes({{prompt, "abcde\n"}}),
            texts::cyclic::rotated("bcdea"), "", 0},
        Run{"areas", areas,
            rows::typed_over_pipes({{length, "3\n"}, {width, "4\n"}, {diameter, "10\n"}}),
            full("12.000000", "78.539750"), "", 0},
        Run{"quadratic", quadratic, rows::typed_over_pipes({{a, "1\n"}, {b, "-3\n"}, {c, "2\n"}}),
            texts::quadratic::solved("2.000000", "1.000000"), "", 0}),
    rows::name);

// On a terminal (cooked mode with echo, "\n" shown as "\r\n"), a line end goes before a
// message only where the cursor is not at the start of a line.
VORNASK_RUN_TABLE(OnATerminal, MessagesStartALineOfTheirOwn)

// The messages as the terminal shows them.
std::string refused(const std::string& what, const std::string& found) {
    return on_screen(texts::expected_number(name, what, found));
}
std::string ended_before(const std::string& what) {
    return on_screen(texts::ended_before(name, what));
}
std::string ended_after(int got) {
    return on_screen(texts::cyclic::ended_after(got));
}
const std::string not_quadratic = on_screen(texts::quadratic::not_quadratic("0"));
const std::string cyclic_result = on_screen(texts::cyclic::heading + "bcdea\n");
const std::string full_device = "No space left on device";

// For Windows programs these rows skip (wine draws its console on a pseudo-terminal); the
// console table, console_screens.txt, shows the dialogues of most of them at wine's console.
INSTANTIATE_TEST_SUITE_P(
    Screens, OnATerminal,
    testing::ValuesIn(std::vector<Run>{
        // Enter has put the cursor at the start of a line: no blank line before the message.
        Run{"wrong_answer_typed", areas, typed({{length, "abc\n"}}),
            length + "abc\r\n" + refused("the length", "abc"), "", 1},
        Run{"zero_a_typed", quadratic, typed({{a, "0\n"}, {b, "1\n"}, {c, "2\n"}}),
            a + "0\r\n" + b + "1\r\n" + c + "2\r\n" + not_quadratic, "", 1},
        Run{"a_line_of_answers", quadratic, typed({{a, "0 1 2\n"}}),
            a + "0 1 2\r\n" + b + c + "\r\n" + not_quadratic, "", 1},
        // The width's answer was typed with the length's: the width prompt stands alone.
        Run{"rest_of_a_typed_line", areas, typed({{length, "3x\n"}}),
            length + "3x\r\n" + width + "\r\n" +
                on_screen(texts::glued(name, "the width", "x", "the length", "3x")),
            "", 1},
        // Ctrl-D leaves the cursor where it was: on the prompt's line.
        Run{"end_of_input_at_the_first_prompt", areas, typed({{length, "\x04"}}),
            length + "\r\n" + ended_before("the length"), "", 1},
        Run{"end_of_input_at_a_later_prompt", areas, typed({{length, "3\n"}, {width, "\x04"}}),
            length + "3\r\n" + width + "\r\n" + ended_before("the width"), "", 1},
        // Ctrl-D in the middle of a line hands over what was typed, and the cursor stays
        // after it; a second one ends the input.
        Run{"end_of_input_after_part_of_a_line", cyclic,
            typed({{prompt, "ab\x04"}, {"ab", "\x04"}}), prompt + "ab\r\n" + ended_after(2), "", 1},
        // Ctrl-D in mid-line hands over what was typed, but does not end the input: the
        // answer typed on is the same answer.
        Run{"answer_split_by_ctrl_d", areas,
            typed({{length, "2\x04"}, {"2", "5\n"}, {width, "4\n"}, {diameter, "1\n"}}),
            length + "25\r\n" + width + "4\r\n" + on_screen(rectangle("100.000000")) + diameter +
                "1\r\n" + on_screen(circle("0.785397")),
            "", 0},
        Run{"wrong_answer_then_end_of_input", areas, typed({{length, "abc\x04"}, {"abc", "\x04"}}),
            length + "abc\r\n" + refused("the length", "abc"), "", 1},
        Run{"zero_a_then_end_of_input", quadratic,
            typed({{a, "0\n"}, {b, "1\n"}, {c, "2\x04"}, {"2", "\x04"}}),
            a + "0\r\n" + b + "1\r\n" + c + "2\r\n" + not_quadratic, "", 1},
        Run{"end_of_input_after_a_whole_line", cyclic, typed({{prompt, "ab\n"}, {"\r\n", "\x04"}}),
            prompt + "ab\r\n" + ended_after(3), "", 1},
        // Ctrl-D in mid-line leaves the cursor after what was typed: what the program
        // writes next begins a new line, a prompt, a result line or a message alike, and
        // never after a blank line.
        Run{"message_after_ctrl_d_in_mid_line", areas, typed({{length, "x 1\x04"}}),
            length + "x 1\r\n" + refused("the length", "x"), "", 1},
        Run{"prompt_after_ctrl_d_in_mid_line", areas, typed({{length, "3\x04"}, {"3", "\x04"}}),
            length + "3\r\n" + width + "\r\n" + ended_before("the width"), "", 1},
        Run{"results_after_ctrl_d_in_mid_line", quadratic,
            typed({{a, "1\n"}, {b, "-3\n"}, {c, "2\x04"}, {"2", "\x04"}}),
            a + "1\r\n" + b + "-3\r\n" + c + "2\r\n" +
                on_screen(texts::quadratic::solutions("2.000000", "1.000000")),
            "", 0},
        // Ctrl-D after the longest line a terminal holds: one read of 4095 bytes, and the
        // cursor after them.
        Run{"ctrl_d_after_the_longest_line", cyclic,
            typed({{prompt, "abcde" + std::string(4090, 'x') + "\x04"}}),
            prompt + "abcde" + std::string(4090, 'x') + "\r\n" + cyclic_result, "", 0},
        Run{"prompt_then_message_after_ctrl_d", areas, typed({{length, "3 x\x04"}}),
            length + "3 x\r\n" + width + "\r\n" + refused("the width", "x"), "", 1},
        // With standard output on /dev/full no prompt reaches the screen: each answer is
        // typed once the program waits for it.
        Run{"write_error_after_ctrl_d",
            areas,
            typed({{"", "3 4 10\x04", true}, {"", "\x04", true}}),
            "3 4 10\r\n" + on_screen(texts::write_error(name, full_device)),
            "",
            1,
            {},
            harness::Stdout::dev_full},
        Run{"cyclic_write_error_after_ctrl_d",
            cyclic,
            typed({{"", "abcde\x04", true}}),
            "abcde\r\n" + on_screen(texts::write_error(texts::cyclic::name, full_device)),
            "",
            1,
            {},
            harness::Stdout::dev_full},
        // The rest of a long typed line is the program's: none of it reaches the shell that
        // started it, and the line typed after it is the shell's.
        Run{"rest_of_a_long_line_not_left_to_the_shell", cyclic,
            typed({{prompt, "abcde" + std::string(2995, 'x') + "\n"},
                   {"bcdea\r\n", "for head\n"},
                   {"for head\r\n", "\x04"}}),
            prompt + "abcde" + std::string(2995, 'x') + "\r\n" + cyclic_result +
                "for head\r\nfor head\r\n",
            "", 0, rows::followed_by("head -c 60")},
        // A line typed ahead, beyond the line the program read, stays for the shell.
        Run{"line_typed_ahead_left_to_the_shell", cyclic,
            typed({{prompt, "abcdefg\nfor head\n"}, {"bcdea\r\n", "\x04"}}),
            prompt + "abcdefg\r\nfor head\r\n" + cyclic_result + "for head\r\n", "", 0,
            rows::followed_by("head -c 60")},
        // Input from a pipe is not echoed: the cursor stands after the width prompt.
        Run{"piped_input_shown_on_the_terminal", areas, typed({}),
            prompts + "\r\n" + ended_before("the width"), "", 1, rows::fed_by("printf 3")},
        // Standard error in a file: the file holds the message and nothing else (shown on
        // the terminal, its line end is "\r\n" as every other).
        Run{"errors_to_a_file", areas, typed({{length, "abc\n"}}),
            length + "abc\r\n" + refused("the length", "abc"), "", 0,
            in_shell("log=$(mktemp) && \"$0\" 2>\"$log\"; status=$?; cat \"$log\"; rm -f "
                     "\"$log\"; [ $status = 1 ]")},
    }),
    rows::name);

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

// The longest line a terminal holds, with its line end, fills one read of 4096 bytes: none
// of that line is left, and a line typed ahead beyond it is the shell's. The terminal
// takes that line only once the program has read the first, so its echo may fall anywhere
// in the program's output.
class OnATerminalLine : public testing::TestWithParam<const std::string*> {};

TEST_P(OnATerminalLine, FillingAReadLeavesTheLineTypedAhead) {
    const std::string& cyclic = *GetParam();
    const std::string why = harness::terminal_screens();
    if (!why.empty())
        GTEST_SKIP() << why;
    const std::string line = "abcde" + std::string(4090, 'x');
    const harness::Screen s =
        harness::converse("/bin/sh", {{prompt, line + "\ntyped ahead\n"}, {"bcdea\r\n", "\x04"}},
                          harness::Console::terminal, {"-c", "\"$0\"; head -c 9", cyclic});
    EXPECT_FALSE(s.timed_out);
    EXPECT_EQ(s.status, 0);
    const std::string typed = prompt + line + "\r\n", printed = "typed ahe";
    ASSERT_GE(s.shown.size(), typed.size() + printed.size()) << harness::escaped(s.shown);
    EXPECT_EQ(s.shown.substr(0, typed.size()), typed);
    EXPECT_EQ(s.shown.substr(s.shown.size() - printed.size()), printed);
    const std::string between =
        s.shown.substr(typed.size(), s.shown.size() - typed.size() - printed.size());
    EXPECT_TRUE(interleaved(between, cyclic_result, "typed ahead\r\n"))
        << harness::escaped(between);
}

// For Windows programs it skips; the console table's line_typed_ahead_after_a_long_line
// shows it at wine's console.
INSTANTIATE_TEST_SUITE_P(Long, OnATerminalLine, testing::Values(cyclic),
                         [](const testing::TestParamInfo<const std::string*>&) {
                             return std::string("cyclic");
                         });

}  // namespace
