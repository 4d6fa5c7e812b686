// vornask-areas over a pipe: the two areas for the answers in every form the number rule
// takes, each way a read fails, with what was written before it, and long inputs; answers
// split between reads, across a read's end, and what it leaves of a file; its dialogues
// typed over pipes (on a terminal, its dialogues are cases of screens.txt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "rows.h"
#include "texts.h"
#include "too_long.h"

namespace {

using rows::bytes;
using rows::file;
using rows::followed_by;
using rows::pieces;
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

// Long inputs: a number is read whole up to the longest word a read takes, and refused
// past it.
VORNASK_RUN_TABLE(LongInput, IsReadOrRefused)

const std::string longest_number(65535, '9');  // the longest number read whole: far too
                                               // large, it reads as infinite
const std::string too_long_number(65536, '9');
const std::string too_long_for_the_length = too_long(name, "the length");

INSTANTIATE_TEST_SUITE_P(
    Robustness, LongInput,
    testing::Values(
        Run{"areas_longest_number", areas, bytes(longest_number + " 2 4\n"),
            full("inf", "12.566360"), "", 0},
        // The longest number ends where the input ends, or at any blank: it is read whole.
        Run{"areas_longest_number_at_the_end", areas, bytes("1 1 " + longest_number),
            full("1.000000", "inf"), "", 0},
        Run{"areas_longest_number_then_carriage_return", areas,
            bytes("1 1 " + longest_number + "\r"), full("1.000000", "inf"), "", 0},
        Run{"areas_longest_number_then_tab", areas, bytes("1 1 " + longest_number + "\t"),
            full("1.000000", "inf"), "", 0},
        // What follows the longest number in its word, a byte that cannot continue it, is the
        // next answer, as anywhere.
        Run{"areas_longest_number_then_more", areas, bytes("2 " + longest_number + "x\n"),
            to_the_diameter("inf"),
            glued(name, "the diameter", "x", "the width", "99999999999999999999..."), 1},
        Run{"areas_number_too_long", areas, bytes(too_long_number + " 2 4\n"), length,
            too_long_for_the_length, 1},
        // An input that never ends: the answer is refused once it is too long.
        Run{"areas_endless_number", areas, bytes(""), length, too_long_for_the_length, 1,
            rows::fed_by("tr '\\0' 9 </dev/zero")},
        // A short number that the limit would split is read whole all the same, and is the
        // answer it belongs to.
        Run{"areas_short_number_across_the_limit", areas,
            bytes(std::string(65530, '0') + "-0x1p3 2 1\n"), full("-0.000000", "3.141590"), "", 0},
        Run{"areas_sign_at_the_limit", areas, bytes(std::string(65534, '0') + "-5 2\n"),
            full("-0.000000", "3.141590"), "", 0},
        Run{"areas_word_too_long", areas, bytes("1 " + std::string(100000, 'x')), prompts,
            expected_number(name, "the width", "xxxxxxxxxxxxxxxxxxxx..."), 1},
        Run{"areas_number_then_a_long_word", areas, bytes("1" + std::string(70000, 'x')), prompts,
            glued(name, "the width", "xxxxxxxxxxxxxxxxxxxx...", "the length",
                  "1xxxxxxxxxxxxxxxxxxx..."),
            1}),
    rows::name);

// How the reads deliver the answers: the pieces make one stream, the number rule is the
// C standard's wherever the program was built, and what the program did not take stays in
// a file for the next reader.
VORNASK_RUN_TABLE(Reads, AsOneStream)

// The answer for `what` refused: "found" names what was found instead.
std::string refused(const std::string& what, const std::string& found) {
    return expected_number(name, what, found);
}

const std::string blanks(4090, ' ');

INSTANTIATE_TEST_SUITE_P(
    Table, Reads,
    testing::Values(
        // An answer split between two reads is one answer.
        Run{"number_split_between_two_reads", areas, pieces({"3 1", "2 1\n"}),
            full("36.000000", "0.785397"), "", 0},
        Run{"exponent_split_between_two_reads", areas, pieces({"1e", "2 1 0\n"}),
            full("100.000000", "0.000000"), "", 0},
        Run{"nan_split_between_two_reads", areas, pieces({"2 nan(", "7) 0\n"}),
            full("nan", "0.000000"), "", 0},
        // 0 alone may be a whole number: the x in the next read goes on with it.
        Run{"hex_prefix_split_after_the_zero", areas, pieces({"0", "x10 1 0\n"}),
            full("16.000000", "0.000000"), "", 0},
        // An answer that ends where a read ends is still the one that bytes read later are
        // glued to, however many reads later they come.
        Run{"glued_two_reads_later", areas, pieces({"1          \n", "infinity", "x\n"}),
            to_the_diameter("inf"), glued(name, "the diameter", "x", "the width", "infinityx"), 1},
        // An answer that runs past the 4096 bytes of one read.
        Run{"number_across_the_read_buffer", areas, bytes(blanks + "12345678901234 2 1\n"),
            full("24691357802468.000000", "0.785397"), "", 0},
        Run{"refusal_across_the_read_buffer", areas, bytes(blanks + "1 0x1p+x"), prompts,
            refused("the width", "0x1p+x"), 1},
        // A word that runs to the end of a full read may go on beyond it, and no more is read
        // for a message: its text ends in "..." there, from a pipe as from a file, where the
        // word stays whole for the next reader.
        Run{"word_cut_at_the_end_of_a_read", areas,
            bytes("3 4" + blanks.substr(1) + "abcdef rest\n"), to_the_diameter("12.000000"),
            refused("the diameter", "abcd..."), 1},
        Run{"word_cut_at_the_end_of_a_read_in_a_file", areas,
            file("3 4" + blanks.substr(1) + "abcdef rest\n"),
            to_the_diameter("12.000000") + "abcdef rest\n", refused("the diameter", "abcd..."), 0,
            followed_by("cat")},
        Run{"glued_word_cut_at_the_end_of_a_read", areas, bytes("3" + blanks + "4,5,6,7\n"),
            to_the_diameter("12.000000"),
            glued(name, "the diameter", ",5,6...", "the width", "4,5,6..."), 1},
        Run{"glued_word_cut_at_the_end_of_a_read_in_a_file", areas,
            file("3" + blanks + "4,5,6,7\n"), to_the_diameter("12.000000") + ",5,6,7\n",
            glued(name, "the diameter", ",5,6...", "the width", "4,5,6..."), 0, followed_by("cat")},
        // A refused word that ends exactly where the input's last full read ends: the input
        // has ended there, so the word is whole, with no "...".
        Run{"word_at_the_end_of_the_last_full_read", areas, file("1 1 " + blanks + "1e"),
            to_the_diameter("1.000000"), refused("the diameter", "1e"), 1},
        // A message quoting two texts of twenty escaped bytes each, whole, however long.
        Run{"longest_message", areas, bytes("1 2" + std::string(25, '\001')),
            to_the_diameter("2.000000"),
            glued(name, "the diameter", repeated("\\001", 20) + "...", "the width",
                  "2" + repeated("\\001", 19) + "..."),
            1},
        // The item is the longest run that is a number or begins one: a run that only begins
        // one is refused, and what follows it is the next answer.
        Run{"exponent_without_digits", areas, bytes("1e 2 3\n"), length,
            refused("the length", "1e"), 1},
        Run{"point_then_exponent", areas, bytes("2 .e1\n"), prompts, refused("the width", ".e1"),
            1},
        Run{"number_then_a_point", areas, bytes("1e5.5 1\n"), full("50000.000000", "0.785397"), "",
            0},
        Run{"hex_digit_e", areas, bytes("0x1e5 1 0\n"), full("485.000000", "0.000000"), "", 0},
        Run{"zero_zero_x", areas, bytes("00x1\n"), prompts,
            glued(name, "the width", "x1", "the length", "00x1"), 1},
        Run{"nan_with_its_parentheses", areas, bytes("nan(7)x\n"), prompts,
            glued(name, "the width", "x", "the length", "nan(7)x"), 1},
        Run{"nan_with_a_sign_inside", areas, bytes("nan(-1)\n"), length,
            refused("the length", "nan(-1)"), 1},
        Run{"infinity_cut_short", areas, bytes("infin 1 1\n"), length,
            refused("the length", "infin"), 1},
        Run{"infinity_then_more", areas, bytes("infx\n"), prompts,
            glued(name, "the width", "x", "the length", "infx"), 1},
        // Answers read from a non-blocking input, and a read that finds nothing more there
        // yet is a read error, even in the middle of an answer.
        Run{"non_blocking_input_runs_dry", areas, rows::nonblocking("0xA 0xa 0xF"),
            to_the_diameter("100.000000"), read_error(name, "Resource temporarily unavailable"), 1},
        // What the program did not take stays in a file for whoever reads on.
        Run{"areas_leave_the_rest_of_a_file", areas, file("3 4 10 rest\n"),
            full("12.000000", "78.539750") + " rest\n", "", 0, followed_by("cat")},
        Run{"refused_item_taken_from_a_file", areas, file("3 1e 5\n"), prompts,
            refused("the width", "1e") + " 5\n", 0, followed_by("cat >&2")},
        // Lines that end in CR LF, as Windows writes them: the rest is left byte for byte,
        // on every system (cat -v shows each CR as ^M).
        Run{"areas_leave_the_rest_of_a_cr_lf_file", areas, file("3 4 10 rest\r\n"),
            full("12.000000", "78.539750") + " rest^M\n", "", 0, followed_by("cat -v")}),
    rows::name);

// An item of digits, which only a byte after them ends.
INSTANTIATE_TEST_SUITE_P(TooLong, Reads,
                         testing::ValuesIn(too_long_in_a_file(
                             "digits", areas, [](size_t size) { return std::string(size, '9'); },
                             [](bool first) {
                                 return first ? std::pair{length, too_long(name, "the length")}
                                              : std::pair{to_the_diameter("2.000000"),
                                                          too_long(name, "the diameter")};
                             })),
                         rows::name);

// Over pipes nothing is echoed and standard output is fully buffered: a prompt that is not
// flushed never comes, and the test fails by time-out.
VORNASK_RUN_TABLE(OverPipes, EachPromptComesBeforeTheWait)

INSTANTIATE_TEST_SUITE_P(
    Dialogues, OverPipes,
    testing::Values(Run{
        "areas", areas,
        rows::typed_over_pipes({{length, "3\n"}, {width, "4\n"}, {diameter, "10\n"}}),
        full("12.000000", "78.539750"), "", 0}),
    rows::name);

}  // namespace
