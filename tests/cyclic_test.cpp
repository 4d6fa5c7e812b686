#include <gtest/gtest.h>

#include "dialogue.h"
#include "harness.h"

namespace {

const std::string program = harness::program(VORNASK_CYCLIC);
const std::string prompt = "Enter 5 characters: ";
const std::string heading = "After cyclic exchange:\n";
std::string ended(int after) {
    return "vornask-cyclic: the input ended after " + std::to_string(after) + " of 5 characters\n";
}

// What a piped run that got to its end shows: nothing is echoed, so the heading follows
// the prompt on the same line.
std::string rotated(const std::string& line) {
    return prompt + heading + line + "\n";
}

class Cyclic : public testing::TestWithParam<Dialogue> {};

TEST_P(Cyclic, Dialogue) {
    expect_dialogue(program, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Rotation, Cyclic,
    testing::Values(
        Dialogue{"letters", "abcde\n", rotated("bcdea"), "", 0},
        Dialogue{"digits", "12345", rotated("23451"), "", 0},
        Dialogue{"blanks_count", "a b c", rotated(" b ca"), "", 0},
        Dialogue{"line_end_is_a_character", "ab\ncd\n", rotated("b\ncda"), "", 0},
        Dialogue{"only_five_are_used", "abcdefgh\n", rotated("bcdea"), "", 0},
        Dialogue{"tab_and_zero_byte", std::string("\t\0xyz", 5), rotated(std::string("\0xyz\t", 5)),
                 "", 0},
        // Bytes, not characters: each byte of an encoded letter is a cell.
        Dialogue{"bytes_of_a_multibyte_letter",
                 "\xc3\xa9"
                 "abc",
                 rotated("\xa9"
                         "abc\xc3"),
                 "", 0},
        Dialogue{"high_bytes", "\xff\x80\x01\x7f\xfe", rotated("\x80\x01\x7f\xfe\xff"), "", 0},
        // Ctrl-Z ends the input only at a Windows console: from a pipe it is a byte.
        Dialogue{"ctrl_z_byte",
                 "ab\x1a"
                 "cd",
                 rotated("b\x1a"
                         "cda"),
                 "", 0},
        Dialogue{"arguments_are_ignored", "abcde", rotated("bcdea"), "", 0, {"--help", "x"}}),
    dialogue_name);

// Input that ends early is an error, not a line of unfilled cells; the message says how far
// the input got.
INSTANTIATE_TEST_SUITE_P(ShortInput, Cyclic,
                         testing::Values(Dialogue{"no_input", "", prompt, ended(0), 1},
                                         Dialogue{"one_byte", "a", prompt, ended(1), 1},
                                         Dialogue{"four_bytes", "abcd", prompt, ended(4), 1},
                                         Dialogue{"line_end_counts_but_is_not_enough", "ab\n",
                                                  prompt, ended(3), 1}),
                         dialogue_name);

}  // namespace
