// vornask-cyclic over a pipe: the five bytes rotated, whatever they are, and input that
// ends early.
#include <gtest/gtest.h>

#include "harness.h"
#include "rows.h"
#include "texts.h"

namespace {

using rows::bytes;
using rows::Run;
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

}  // namespace
