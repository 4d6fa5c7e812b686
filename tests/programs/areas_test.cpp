// vornask-areas over a pipe: the two areas for the answers in every form the number rule
// takes, and each way a read fails, with what was written before it.
#include <gtest/gtest.h>

#include "harness.h"
#include "rows.h"
#include "texts.h"

namespace {

using rows::bytes;
using rows::Run;
using namespace texts;
using namespace texts::areas;

const std::string program = harness::program(VORNASK_AREAS);
const std::string* const areas = &program;

std::string repeated(const std::string& s, int times) {
    std::string all;
    while (times-- > 0)
        all += s;
    return all;
}

VORNASK_RUN_TABLE(Areas, Dialogue)

INSTANTIATE_TEST_SUITE_P(
    Results, Areas,
    testing::Values(
        Run{"one_answer_a_line", areas, bytes("3\n4\n10\n"), full("12.000000", "78.539750"), "", 0},
        Run{"answers_on_one_line", areas, bytes("3 4 10\n"), full("12.000000", "78.539750"), "", 0},
        Run{"tabs_and_blank_lines", areas, bytes("\t3\n\n 4\t\n\n10"),
            full("12.000000", "78.539750"), "", 0},
        // Pi is 3.14159: the full-precision value would print 3.141593.
        Run{"diameter_two", areas, bytes("1 1 2\n"), full("1.000000", "3.141590"), "", 0},
        // As a double, 3.14159 lies a little below 3.14159, and halving the radius twice is
        // exact, so the area lies just below 0.7853975 and rounds down.
        Run{"diameter_one", areas, bytes("1 1 1\n"), full("1.000000", "0.785397"), "", 0},
        // The constant times the radius first: 3.14159 * (r * r) would print 63.617197.
        Run{"constant_times_radius_first", areas, bytes("1 1 9\n"), full("1.000000", "63.617198"),
            "", 0},
        // Exactly halfway: the last digit goes to the even one, down in one case, up in the next.
        Run{"halfway_rounds_to_even", areas, bytes("0.0078125 1 0\n"), full("0.007812", "0.000000"),
            "", 0},
        Run{"halfway_rounds_up_to_even", areas, bytes("0.0234375 1 0\n"),
            full("0.023438", "0.000000"), "", 0},
        Run{"negative_values", areas, bytes("-2 3 -4\n"), full("-6.000000", "12.566360"), "", 0},
        // A sign starts the next number, within one word as anywhere.
        Run{"three_numbers_in_one_word", areas, bytes("2-3-4\n"), full("-6.000000", "12.566360"),
            "", 0},
        Run{"negative_zero", areas, bytes("0 -3 0\n"), full("-0.000000", "0.000000"), "", 0},
        Run{"number_forms", areas, bytes("1e3 .5 +2\n"), full("500.000000", "3.141590"), "", 0},
        Run{"hex_and_infinity", areas, bytes("0x10 0x1p-1 inf\n"), full("8.000000", "inf"), "", 0},
        // Infinity times zero is not a number, whose sign differs between processors: it
        // always shows as nan (x86-64's own would print -nan).
        Run{"not_a_number_area", areas, bytes("inf 0 1\n"), full("nan", "0.785397"), "", 0},
        Run{"negative_not_a_number_area", areas, bytes("-nan 2 1\n"), full("nan", "0.785397"), "",
            0},
        Run{"large_values_in_fixed_point", areas, bytes("1e20 1 0\n"),
            full("100000000000000000000.000000", "0.000000"), "", 0},
        // The radius is squared only after it is halved, so a diameter whose square is beyond
        // the range still has a finite area.
        Run{"diameter_squared_beyond_the_range", areas, bytes("1 1 1e154\n"),
            full("1.000000",
                 "78539750000000010108621898702795951810771813746852239710603467670820407956"
                 "05483793767448832192400639315372037175751059753574171965114483379834221688"
                 "65416206602807942154093462776011258141223274716891147212096735328300104545"
                 "06672686449137431426858908485277910879093023061648156136820820369629729506"
                 "822337855488.000000"),
            "", 0}),
    rows::name);

INSTANTIATE_TEST_SUITE_P(
    FailedReads, Areas,
    testing::Values(
        Run{"no_input", areas, bytes(""), length, ended_before(name, "the length"), 1},
        Run{"length_not_a_number", areas, bytes("abc 4 10\n"), length,
            expected_number(name, "the length", "abc"), 1},
        // The number stops at the x, which is then the width's answer; the message names
        // the length too, where the x was typed.
        Run{"junk_after_length", areas, bytes("3x\n"), prompts,
            glued(name, "the width", "x", "the length", "3x"), 1},
        Run{"comma_after_length", areas, bytes("3,5 4 10\n"), prompts,
            glued(name, "the width", ",5", "the length", "3,5"), 1},
        // A sign followed by what cannot go on a number: the sign alone is refused.
        Run{"sign_glued_to_the_length", areas, bytes("3-x 4 10\n"), prompts,
            glued(name, "the width", "-x", "the length", "3-x"), 1},
        // Beginnings of infinity and nan that go no further.
        Run{"n_alone", areas, bytes("n 1 1\n"), length, expected_number(name, "the length", "n"),
            1},
        Run{"n_then_a_letter", areas, bytes("nx 1 1\n"), length,
            expected_number(name, "the length", "nx"), 1},
        Run{"nan_with_a_slash_inside", areas, bytes("nan(/) 1 1\n"), length,
            expected_number(name, "the length", "nan(/)"), 1},
        // What was written before the failure stays.
        Run{"unit_after_width", areas, bytes("3 4cm 10\n"), to_the_diameter("12.000000"),
            glued(name, "the diameter", "cm", "the width", "4cm"), 1},
        Run{"glued_to_a_glued_answer", areas, bytes("2-3x 1\n"), to_the_diameter("-6.000000"),
            glued(name, "the diameter", "x", "the width", "-3x"), 1},
        // The word ends at the first blank, whatever part of it looked like a number.
        Run{"sign_alone", areas, bytes("- 3 4\n"), length, expected_number(name, "the length", "-"),
            1},
        Run{"width_missing", areas, bytes("3\n"), prompts, ended_before(name, "the width"), 1},
        // What was written before the failure stays: the rectangle's area is shown.
        Run{"diameter_missing", areas, bytes("3 4\n"), to_the_diameter("12.000000"),
            ended_before(name, "the diameter"), 1},
        Run{"diameter_not_a_number", areas, bytes("3 4 ten\n"), to_the_diameter("12.000000"),
            expected_number(name, "the diameter", "ten"), 1},
        // Twenty bytes at most are shown, and no byte reaches the terminal as it is unless
        // it is printable ASCII.
        Run{"long_word_is_cut", areas, bytes("abcdefghijklmnopqrstuvwxyz\n"), length,
            expected_number(name, "the length", "abcdefghijklmnopqrst..."), 1},
        Run{"control_bytes_escaped", areas, bytes("\x1b[2J\x7f\xc3\xa9\n"), length,
            expected_number(name, "the length", "\\033[2J\\177\\303\\251"), 1},
        Run{"quote_and_backslash_escaped", areas, bytes("a\"b\\c\n"), length,
            expected_number(name, "the length", "a\\\"b\\\\c"), 1},
        Run{"zero_byte_escaped", areas, bytes(std::string("3 \0x", 4)), prompts,
            expected_number(name, "the width", "\\000x"), 1},
        Run{"last_control_byte_escaped", areas, bytes("3 \x1f"), prompts,
            expected_number(name, "the width", "\\037"), 1},
        // Twenty bytes that each take four to show: all of them, and nothing cut.
        Run{"twenty_escaped_bytes_shown_whole", areas, bytes(std::string(20, '\xff')), length,
            expected_number(name, "the length", repeated("\\377", 20)), 1}),
    rows::name);

}  // namespace
