#include <gtest/gtest.h>

#include "dialogue.h"
#include "harness.h"

namespace {

const std::string program = harness::program(VORNASK_AREAS);
const std::string length = "Enter the length of the rectangle: ";
const std::string width = "Enter the width of the rectangle: ";
const std::string diameter = "Enter the diameter of a circle: ";

std::string rectangle(const std::string& area) {
    return "The area of the rectangle is " + area + "\n";
}
std::string circle(const std::string& area) {
    return "The area of the circle is " + area + "\n";
}
// A whole dialogue that got to its end, as it shows over a pipe: no echo, so each
// prompt runs straight into what follows it.
std::string full(const std::string& rect, const std::string& circ) {
    return length + width + rectangle(rect) + diameter + circle(circ);
}

std::string repeated(const std::string& s, int times) {
    std::string all;
    while (times-- > 0)
        all += s;
    return all;
}

class Areas : public testing::TestWithParam<Dialogue> {};

TEST_P(Areas, Dialogue) {
    expect_dialogue(program, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Results, Areas,
    testing::Values(
        Dialogue{"one_answer_a_line", "3\n4\n10\n", full("12.000000", "78.539750"), "", 0},
        Dialogue{"answers_on_one_line", "3 4 10\n", full("12.000000", "78.539750"), "", 0},
        Dialogue{"tabs_and_blank_lines", "\t3\n\n 4\t\n\n10", full("12.000000", "78.539750"), "",
                 0},
        // Pi is 3.14159: the full-precision value would print 3.141593.
        Dialogue{"diameter_two", "1 1 2\n", full("1.000000", "3.141590"), "", 0},
        // As a double, 3.14159 lies a little below 3.14159, and halving the radius twice is
        // exact, so the area lies just below 0.7853975 and rounds down.
        Dialogue{"diameter_one", "1 1 1\n", full("1.000000", "0.785397"), "", 0},
        // The constant times the radius first: 3.14159 * (r * r) would print 63.617197.
        Dialogue{"constant_times_radius_first", "1 1 9\n", full("1.000000", "63.617198"), "", 0},
        // Exactly halfway: the last digit goes to the even one, down in one case, up in the next.
        Dialogue{"halfway_rounds_to_even", "0.0078125 1 0\n", full("0.007812", "0.000000"), "", 0},
        Dialogue{"halfway_rounds_up_to_even", "0.0234375 1 0\n", full("0.023438", "0.000000"), "",
                 0},
        Dialogue{"negative_values", "-2 3 -4\n", full("-6.000000", "12.566360"), "", 0},
        // A sign starts the next number, within one word as anywhere.
        Dialogue{"three_numbers_in_one_word", "2-3-4\n", full("-6.000000", "12.566360"), "", 0},
        Dialogue{"negative_zero", "0 -3 0\n", full("-0.000000", "0.000000"), "", 0},
        Dialogue{"number_forms", "1e3 .5 +2\n", full("500.000000", "3.141590"), "", 0},
        Dialogue{"hex_and_infinity", "0x10 0x1p-1 inf\n", full("8.000000", "inf"), "", 0},
        // Infinity times zero is not a number, whose sign differs between processors: it
        // always shows as nan (x86-64's own would print -nan).
        Dialogue{"not_a_number_area", "inf 0 1\n", full("nan", "0.785397"), "", 0},
        Dialogue{"negative_not_a_number_area", "-nan 2 1\n", full("nan", "0.785397"), "", 0},
        Dialogue{"large_values_in_fixed_point", "1e20 1 0\n",
                 full("100000000000000000000.000000", "0.000000"), "", 0},
        // The radius is squared only after it is halved, so a diameter whose square is beyond
        // the range still has a finite area.
        Dialogue{"diameter_squared_beyond_the_range", "1 1 1e154\n",
                 full("1.000000",
                      "78539750000000010108621898702795951810771813746852239710603467670820407956"
                      "05483793767448832192400639315372037175751059753574171965114483379834221688"
                      "65416206602807942154093462776011258141223274716891147212096735328300104545"
                      "06672686449137431426858908485277910879093023061648156136820820369629729506"
                      "822337855488.000000"),
                 "", 0}),
    dialogue_name);

const std::string ended = "vornask-areas: the input ended before ";
const std::string not_a_number = "vornask-areas: expected a number for ";

INSTANTIATE_TEST_SUITE_P(
    FailedReads, Areas,
    testing::Values(
        Dialogue{"no_input", "", length, ended + "the length\n", 1},
        Dialogue{"length_not_a_number", "abc 4 10\n", length,
                 not_a_number + "the length, found \"abc\"\n", 1},
        // The number stops at the x, which is then the width's answer; the message names
        // the length too, where the x was typed.
        Dialogue{"junk_after_length", "3x\n", length + width,
                 not_a_number + "the width, found \"x\" glued to the length \"3x\"\n", 1},
        Dialogue{"comma_after_length", "3,5 4 10\n", length + width,
                 not_a_number + "the width, found \",5\" glued to the length \"3,5\"\n", 1},
        // A sign followed by what cannot go on a number: the sign alone is refused.
        Dialogue{"sign_glued_to_the_length", "3-x 4 10\n", length + width,
                 not_a_number + "the width, found \"-x\" glued to the length \"3-x\"\n", 1},
        // Beginnings of infinity and nan that go no further.
        Dialogue{"n_alone", "n 1 1\n", length, not_a_number + "the length, found \"n\"\n", 1},
        Dialogue{"n_then_a_letter", "nx 1 1\n", length, not_a_number + "the length, found \"nx\"\n",
                 1},
        Dialogue{"nan_with_a_slash_inside", "nan(/) 1 1\n", length,
                 not_a_number + "the length, found \"nan(/)\"\n", 1},
        // What was written before the failure stays.
        Dialogue{"unit_after_width", "3 4cm 10\n",
                 length + width + rectangle("12.000000") + diameter,
                 not_a_number + "the diameter, found \"cm\" glued to the width \"4cm\"\n", 1},
        Dialogue{"glued_to_a_glued_answer", "2-3x 1\n",
                 length + width + rectangle("-6.000000") + diameter,
                 not_a_number + "the diameter, found \"x\" glued to the width \"-3x\"\n", 1},
        // The word ends at the first blank, whatever part of it looked like a number.
        Dialogue{"sign_alone", "- 3 4\n", length, not_a_number + "the length, found \"-\"\n", 1},
        Dialogue{"width_missing", "3\n", length + width, ended + "the width\n", 1},
        // What was written before the failure stays: the rectangle's area is shown.
        Dialogue{"diameter_missing", "3 4\n", length + width + rectangle("12.000000") + diameter,
                 ended + "the diameter\n", 1},
        Dialogue{"diameter_not_a_number", "3 4 ten\n",
                 length + width + rectangle("12.000000") + diameter,
                 not_a_number + "the diameter, found \"ten\"\n", 1},
        // Twenty bytes at most are shown, and no byte reaches the terminal as it is unless
        // it is printable ASCII.
        Dialogue{"long_word_is_cut", "abcdefghijklmnopqrstuvwxyz\n", length,
                 not_a_number + "the length, found \"abcdefghijklmnopqrst...\"\n", 1},
        Dialogue{"control_bytes_escaped", "\x1b[2J\x7f\xc3\xa9\n", length,
                 not_a_number + "the length, found \"\\033[2J\\177\\303\\251\"\n", 1},
        Dialogue{"quote_and_backslash_escaped", "a\"b\\c\n", length,
                 not_a_number + "the length, found \"a\\\"b\\\\c\"\n", 1},
        Dialogue{"zero_byte_escaped", std::string("3 \0x", 4), length + width,
                 not_a_number + "the width, found \"\\000x\"\n", 1},
        Dialogue{"last_control_byte_escaped", "3 \x1f", length + width,
                 not_a_number + "the width, found \"\\037\"\n", 1},
        // Twenty bytes that each take four to show: all of them, and nothing cut.
        Dialogue{"twenty_escaped_bytes_shown_whole", std::string(20, '\xff'), length,
                 not_a_number + "the length, found \"" + repeated("\\377", 20) + "\"\n", 1}),
    dialogue_name);

}  // namespace
