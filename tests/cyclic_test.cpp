#include <gtest/gtest.h>

#include "dialogue.h"
#include "harness.h"

namespace {

const std::string program = VORNASK_CYCLIC;
const std::string prompt = "Enter 5 characters: ";
const std::string heading = "After cyclic exchange:\n";

struct Case {
    const char* name;
    std::string input;
    std::string rotated;  // the line printed after the heading, without its line end
};

class Rotation : public testing::TestWithParam<Case> {};

// With input from a pipe nothing is echoed, so the heading follows the prompt directly.
TEST_P(Rotation, PrintsTheFiveBytesMovedOnePlaceLeft) {
    const harness::Result r = harness::run(program, GetParam().input);
    EXPECT_EQ(r.out, prompt + heading + GetParam().rotated + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rotation,
    testing::Values(Case{"letters", "abcde\n", "bcdea"}, Case{"digits", "12345", "23451"},
                    Case{"blanks_count", "a b c", " b ca"},
                    Case{"line_end_is_a_character", "ab\ncd\n", "b\ncda"},
                    Case{"only_five_are_used", "abcdefgh\n", "bcdea"},
                    Case{"tab_and_zero_byte", std::string("\t\0xyz", 5), std::string("\0xyz\t", 5)},
                    // Bytes, not characters: each byte of an encoded letter is a cell.
                    Case{"bytes_of_a_multibyte_letter",
                         "\xc3\xa9"
                         "abc",
                         "\xa9"
                         "abc\xc3"},
                    Case{"high_bytes", "\xff\x80\x01\x7f\xfe", "\x80\x01\x7f\xfe\xff"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Input that ends early is an error, not a line of unfilled cells.
TEST(Cyclic, InputEndingBeforeFiveBytesIsAnError) {
    for (const std::string input : {"", "a", "abcd", "ab\n"}) {
        const harness::Result r = harness::run(program, input);
        EXPECT_EQ(r.out, prompt) << "input: " << input;
        EXPECT_EQ(r.err, "vornask-cyclic: expected 5 characters, but the input ended\n")
            << "input: " << input;
        EXPECT_EQ(r.status, 1) << "input: " << input;
    }
}

TEST(Cyclic, ArgumentsAreIgnored) {
    harness::Options args;
    args.args = {"--help", "x"};
    const harness::Result r = harness::run(program, "abcde", args);
    EXPECT_EQ(r.out, prompt + heading + "bcdea\n");
    EXPECT_EQ(r.status, 0);
}

// On a terminal the prompt is shown before the program waits, and the echoed Enter puts
// the result on the next line.
TEST(CyclicConversation, TypedAtThePrompt) {
    expect_conversation(program, {{prompt, "abcde\n"}},
                        "Enter 5 characters: abcde\r\nAfter cyclic exchange:\r\nbcdea\r\n",
                        prompt + heading + "bcdea\n");
}

}  // namespace
