// Dialogues typed at the prompts, answered only once each prompt is shown: over pipes,
// as when another program drives the dialogue, and on a pseudo-terminal, where a message
// must start at the beginning of a screen line and never after a blank one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

const std::string cyclic = harness::program(VORNASK_CYCLIC);
const std::string areas = harness::program(VORNASK_AREAS);
const std::string quadratic = harness::program(VORNASK_QUADRATIC);

const std::string five = "Enter 5 characters: ";
const std::string length = "Enter the length of the rectangle: ";
const std::string width = "Enter the width of the rectangle: ";
const std::string diameter = "Enter the diameter of a circle: ";
const std::string prompt_a = "Enter the value of 'a': ";
const std::string prompt_b = "Enter the value of 'b': ";
const std::string prompt_c = "Enter the value of 'c': ";

struct Conversation {
    const char* name;
    const std::string* program;
    std::vector<harness::Step> steps;
    std::string shown;  // everything shown, or on a terminal the whole screen
    int status;
    std::string shell = "";                       // run through sh -c instead, with $0 the program
    harness::Stdout out = harness::Stdout::pipe;  // on the terminal: or to /dev/full
};

void PrintTo(const Conversation& c, std::ostream* os) {
    *os << c.name;
}

std::string conversation_name(const testing::TestParamInfo<Conversation>& info) {
    return info.param.name;
}

harness::Screen converse(const Conversation& c, harness::Console console) {
    if (c.shell.empty())
        return harness::converse(*c.program, c.steps, console, {}, c.out);
    return harness::converse("/bin/sh", c.steps, console, {"-c", c.shell, *c.program}, c.out);
}

// Over pipes nothing is echoed and standard output is fully buffered: a prompt that is not
// flushed never comes, and the test fails by time-out.
class OverPipes : public testing::TestWithParam<Conversation> {};

TEST_P(OverPipes, EachPromptComesBeforeTheWait) {
    const harness::Screen s = converse(GetParam(), harness::Console::pipes);
    EXPECT_FALSE(s.timed_out);
    EXPECT_EQ(s.shown, GetParam().shown);
    EXPECT_EQ(s.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogues, OverPipes,
    testing::Values(
        Conversation{
            "cyclic", &cyclic, {{five, "abcde\n"}}, five + "After cyclic exchange:\nbcdea\n", 0},
        Conversation{"areas",
                     &areas,
                     {{length, "3\n"}, {width, "4\n"}, {diameter, "10\n"}},
                     length + width + "The area of the rectangle is 12.000000\n" + diameter +
                         "The area of the circle is 78.539750\n",
                     0},
        Conversation{"quadratic",
                     &quadratic,
                     {{prompt_a, "1\n"}, {prompt_b, "-3\n"}, {prompt_c, "2\n"}},
                     prompt_a + prompt_b + prompt_c +
                         "First solution: 2.000000\nSecond solution: 1.000000\n",
                     0}),
    conversation_name);

// On a terminal (cooked mode with echo, "\n" shown as "\r\n"), a line end goes before a
// message only where the cursor is not at the start of a line.
class OnATerminal : public testing::TestWithParam<Conversation> {};

TEST_P(OnATerminal, MessagesStartALineOfTheirOwn) {
    const std::string why = harness::terminal_screens();
    if (!why.empty())
        GTEST_SKIP() << why;
    const harness::Screen s = converse(GetParam(), harness::Console::terminal);
    EXPECT_FALSE(s.timed_out);
    EXPECT_EQ(s.shown, GetParam().shown);
    EXPECT_EQ(s.status, GetParam().status);
}

// The rows that a dialogue of the console table (console_screens.txt) shows for Windows
// programs too, as wine's console renders it: for those programs they are left out here.
std::vector<Conversation> not_on_the_console_table(std::vector<Conversation> rows) {
    static const std::set<std::string> shown = {
        "wrong_answer_typed",
        "zero_a_typed",
        "message_after_ctrl_d_in_mid_line",
        "a_line_of_answers",
        "rest_of_a_typed_line",
        "end_of_input_at_the_first_prompt",
        "end_of_input_at_a_later_prompt",
        "end_of_input_after_part_of_a_line",
        "end_of_input_after_a_whole_line",
        "prompt_after_ctrl_d_in_mid_line",
        "results_after_ctrl_d_in_mid_line",
        "prompt_then_message_after_ctrl_d",
        "rest_of_a_long_line_not_left_to_the_shell",
        "line_typed_ahead_left_to_the_shell",
        "piped_input_shown_on_the_terminal",
    };
    if (harness::windows_programs())
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const Conversation& c) { return shown.count(c.name) > 0; }),
                   rows.end());
    return rows;
}

const std::string not_quadratic =
    "vornask-quadratic: 'a' must not be zero in a quadratic equation, found \"0\"";

INSTANTIATE_TEST_SUITE_P(
    Screens, OnATerminal,
    testing::ValuesIn(not_on_the_console_table(
        {// Enter has put the cursor at the start of a line: no blank line before the message.
         Conversation{"wrong_answer_typed",
                      &areas,
                      {{length, "abc\n"}},
                      length + "abc\r\nvornask-areas: expected a number for the length, found " +
                          "\"abc\"\r\n",
                      1},
         Conversation{
             "zero_a_typed",
             &quadratic,
             {{prompt_a, "0\n"}, {prompt_b, "1\n"}, {prompt_c, "2\n"}},
             prompt_a + "0\r\n" + prompt_b + "1\r\n" + prompt_c + "2\r\n" + not_quadratic + "\r\n",
             1},
         Conversation{
             "a_line_of_answers",
             &quadratic,
             {{prompt_a, "0 1 2\n"}},
             prompt_a + "0 1 2\r\n" + prompt_b + prompt_c + "\r\n" + not_quadratic + "\r\n",
             1},
         // The width's answer was typed with the length's: the width prompt stands alone.
         Conversation{"rest_of_a_typed_line",
                      &areas,
                      {{length, "3x\n"}},
                      length + "3x\r\n" + width +
                          "\r\nvornask-areas: expected a number for the width, found \"x\" glued " +
                          "to the length \"3x\"\r\n",
                      1},
         // Ctrl-D leaves the cursor where it was: on the prompt's line.
         Conversation{"end_of_input_at_the_first_prompt",
                      &areas,
                      {{length, "\x04"}},
                      length + "\r\nvornask-areas: the input ended before the length\r\n",
                      1},
         Conversation{"end_of_input_at_a_later_prompt",
                      &areas,
                      {{length, "3\n"}, {width, "\x04"}},
                      length + "3\r\n" + width + "\r\nvornask-areas: the input ended before the " +
                          "width\r\n",
                      1},
         // Ctrl-D in the middle of a line hands over what was typed, and the cursor stays
         // after it; a second one ends the input.
         Conversation{"end_of_input_after_part_of_a_line",
                      &cyclic,
                      {{five, "ab\x04"}, {"ab", "\x04"}},
                      five + "ab\r\nvornask-cyclic: the input ended after 2 of 5 characters\r\n",
                      1},
         // Ctrl-D in mid-line hands over what was typed, but does not end the input: the
         // answer typed on is the same answer.
         Conversation{"answer_split_by_ctrl_d",
                      &areas,
                      {{length, "2\x04"}, {"2", "5\n"}, {width, "4\n"}, {diameter, "1\n"}},
                      length + "25\r\n" + width + "4\r\nThe area of the rectangle is " +
                          "100.000000\r\n" + diameter + "1\r\nThe area of the circle is " +
                          "0.785397\r\n",
                      0},
         Conversation{"wrong_answer_then_end_of_input",
                      &areas,
                      {{length, "abc\x04"}, {"abc", "\x04"}},
                      length + "abc\r\nvornask-areas: expected a number for the length, found " +
                          "\"abc\"\r\n",
                      1},
         Conversation{
             "zero_a_then_end_of_input",
             &quadratic,
             {{prompt_a, "0\n"}, {prompt_b, "1\n"}, {prompt_c, "2\x04"}, {"2", "\x04"}},
             prompt_a + "0\r\n" + prompt_b + "1\r\n" + prompt_c + "2\r\n" + not_quadratic + "\r\n",
             1},
         Conversation{"end_of_input_after_a_whole_line",
                      &cyclic,
                      {{five, "ab\n"}, {"\r\n", "\x04"}},
                      five + "ab\r\nvornask-cyclic: the input ended after 3 of 5 characters\r\n",
                      1},
         // Ctrl-D in mid-line leaves the cursor after what was typed: what the program
         // writes next begins a new line, a prompt, a result line or a message alike, and
         // never after a blank line.
         Conversation{"message_after_ctrl_d_in_mid_line",
                      &areas,
                      {{length, "x 1\x04"}},
                      length + "x 1\r\nvornask-areas: expected a number for the length, found " +
                          "\"x\"\r\n",
                      1},
         Conversation{
             "prompt_after_ctrl_d_in_mid_line",
             &areas,
             {{length, "3\x04"}, {"3", "\x04"}},
             length + "3\r\n" + width + "\r\nvornask-areas: the input ended before the width\r\n",
             1},
         Conversation{"results_after_ctrl_d_in_mid_line",
                      &quadratic,
                      {{prompt_a, "1\n"}, {prompt_b, "-3\n"}, {prompt_c, "2\x04"}, {"2", "\x04"}},
                      prompt_a + "1\r\n" + prompt_b + "-3\r\n" + prompt_c +
                          "2\r\nFirst solution: 2.000000\r\nSecond solution: 1.000000\r\n",
                      0},
         // Ctrl-D after the longest line a terminal holds: one read of 4095 bytes, and the
         // cursor after them.
         Conversation{
             "ctrl_d_after_the_longest_line",
             &cyclic,
             {{five, "abcde" + std::string(4090, 'x') + "\x04"}},
             five + "abcde" + std::string(4090, 'x') + "\r\nAfter cyclic exchange:\r\nbcdea\r\n",
             0},
         Conversation{"prompt_then_message_after_ctrl_d",
                      &areas,
                      {{length, "3 x\x04"}},
                      length + "3 x\r\n" + width +
                          "\r\nvornask-areas: expected a number for the width, found \"x\"\r\n",
                      1},
         // With standard output on /dev/full no prompt reaches the screen: each answer is
         // typed once the program waits for it.
         Conversation{"write_error_after_ctrl_d",
                      &areas,
                      {{"", "3 4 10\x04", true}, {"", "\x04", true}},
                      "3 4 10\r\nvornask-areas: write error: No space left on device\r\n",
                      1,
                      "",
                      harness::Stdout::dev_full},
         Conversation{"cyclic_write_error_after_ctrl_d",
                      &cyclic,
                      {{"", "abcde\x04", true}},
                      "abcde\r\nvornask-cyclic: write error: No space left on device\r\n",
                      1,
                      "",
                      harness::Stdout::dev_full},
         // The rest of a long typed line is the program's: none of it reaches the shell that
         // started it, and the line typed after it is the shell's.
         Conversation{"rest_of_a_long_line_not_left_to_the_shell",
                      &cyclic,
                      {{five, "abcde" + std::string(2995, 'x') + "\n"},
                       {"bcdea\r\n", "for head\n"},
                       {"for head\r\n", "\x04"}},
                      five + "abcde" + std::string(2995, 'x') +
                          "\r\nAfter cyclic exchange:\r\nbcdea\r\nfor head\r\nfor head\r\n",
                      0,
                      "\"$0\"; head -c 60"},
         // A line typed ahead, beyond the line the program read, stays for the shell.
         Conversation{
             "line_typed_ahead_left_to_the_shell",
             &cyclic,
             {{five, "abcdefg\nfor head\n"}, {"bcdea\r\n", "\x04"}},
             five + "abcdefg\r\nfor head\r\nAfter cyclic exchange:\r\nbcdea\r\nfor " + "head\r\n",
             0,
             "\"$0\"; head -c 60"},
         // Input from a pipe is not echoed: the cursor stands after the width prompt.
         Conversation{"piped_input_shown_on_the_terminal",
                      &areas,
                      {},
                      length + width + "\r\nvornask-areas: the input ended before the width\r\n",
                      1,
                      "printf 3 | \"$0\""},
         // Standard error in a file: the file holds the message and nothing else (shown on
         // the terminal, its line end is "\r\n" as every other).
         Conversation{
             "errors_to_a_file",
             &areas,
             {{length, "abc\n"}},
             length + "abc\r\n" +
                 "vornask-areas: expected a number for the length, found \"abc\"\r\n",
             0,
             "log=$(mktemp) && \"$0\" 2>\"$log\"; status=$?; cat \"$log\"; rm -f \"$log\"; "
             "[ $status = 1 ]"}})),
    conversation_name);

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
        harness::converse("/bin/sh", {{five, line + "\ntyped ahead\n"}, {"bcdea\r\n", "\x04"}},
                          harness::Console::terminal, {"-c", "\"$0\"; head -c 9", cyclic});
    EXPECT_FALSE(s.timed_out);
    EXPECT_EQ(s.status, 0);
    const std::string typed = five + line + "\r\n", printed = "typed ahe";
    ASSERT_GE(s.shown.size(), typed.size() + printed.size()) << harness::escaped(s.shown);
    EXPECT_EQ(s.shown.substr(0, typed.size()), typed);
    EXPECT_EQ(s.shown.substr(s.shown.size() - printed.size()), printed);
    const std::string between =
        s.shown.substr(typed.size(), s.shown.size() - typed.size() - printed.size());
    EXPECT_TRUE(interleaved(between, "After cyclic exchange:\r\nbcdea\r\n", "typed ahead\r\n"))
        << harness::escaped(between);
}

// For Windows programs the console table's line_typed_ahead_after_a_long_line shows it, at
// wine's console; the suite is left empty for them.
std::vector<const std::string*> filling_a_read() {
    if (harness::windows_programs())
        return {};
    return {&cyclic};
}
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OnATerminalLine);
INSTANTIATE_TEST_SUITE_P(Long, OnATerminalLine, testing::ValuesIn(filling_a_read()),
                         [](const testing::TestParamInfo<const std::string*>&) {
                             return std::string("cyclic");
                         });

}  // namespace
