// vornask-quadratic over a pipe: real and complex solutions, equations where the formula
// as written loses them, and each answer it refuses; what it leaves of a file; its
// dialogue typed over pipes (on a terminal, its dialogues are cases of screens.txt).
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
using rows::Run;
using namespace texts;
using namespace texts::quadratic;

const std::string program = harness::program(VORNASK_QUADRATIC);
const std::string* const quadratic = &program;

VORNASK_RUN_TABLE(Quadratic, Dialogue)

INSTANTIATE_TEST_SUITE_P(
    RealSolutions, Quadratic,
    testing::Values(
        Run{"two_roots", quadratic, bytes("1\n-3\n2\n"), solved("2.000000", "1.000000"), "", 0},
        Run{"on_one_line", quadratic, bytes("2 -4 -6\n"), solved("3.000000", "-1.000000"), "", 0},
        Run{"zero_discriminant", quadratic, bytes("1 2 1\n"), solved("-1.000000", "-1.000000"), "",
            0},
        Run{"irrational_roots", quadratic, bytes("1 0 -2\n"), solved("1.414214", "-1.414214"), "",
            0},
        // Both solutions are zeros: the first with the sign of a, the second -0 where a and
        // b have the same sign; the sign of c changes neither.
        Run{"signed_zeros", quadratic, bytes("1 0 0\n"), solved("0.000000", "-0.000000"), "", 0},
        Run{"signed_zeros_negative_b", quadratic, bytes("1 -0 0\n"), solved("0.000000", "0.000000"),
            "", 0},
        Run{"signed_zeros_negative_a", quadratic, bytes("-1 0 0\n"),
            solved("-0.000000", "0.000000"), "", 0},
        Run{"signed_zeros_negative_a_and_b", quadratic, bytes("-1 -0 0\n"),
            solved("-0.000000", "-0.000000"), "", 0},
        Run{"signed_zeros_negative_c", quadratic, bytes("1 0 -0\n"),
            solved("0.000000", "-0.000000"), "", 0},
        Run{"signed_zeros_all_negative", quadratic, bytes("-1 -0 -0\n"),
            solved("-0.000000", "-0.000000"), "", 0},
        // The order follows the sign before the root, not the size.
        Run{"negative_a_keeps_order", quadratic, bytes("-1 3 -2\n"), solved("1.000000", "2.000000"),
            "", 0},
        // A sign starts the next number, within one word as anywhere.
        Run{"three_numbers_in_one_word", quadratic, bytes("1-2-3\n"),
            solved("3.000000", "-1.000000"), "", 0}),
    rows::name);

// Equations where the formula as written loses the solutions: to cancellation, to
// overflow or underflow of b*b and 4ac, and to a discriminant that keeps none of its digits.
INSTANTIATE_TEST_SUITE_P(
    HardEquations, Quadratic,
    testing::Values(
        Run{"small_solution_cancels", quadratic, bytes("1e-20 1 1\n"),
            solved("-1.000000", "-100000000000000000000.000000"), "", 0},
        Run{"products_overflow", quadratic, bytes("1e308 1e308 0.5\n"),
            solved("-0.000000", "-1.000000"), "", 0},
        Run{"square_of_b_overflows", quadratic, bytes("1 1e200 1\n"),
            solved("-0.000000",
                   "-99999999999999996973312221251036165947450327545502362648241750950346"
                   "848435554075534196338404706251868027512415973882408182135734368278484"
                   "639385041047239877871023591066789981811181813306167128854888448.000000"),
            "", 0},
        Run{"products_underflow", quadratic, bytes("1e-300 1e-300 -1e-300\n"),
            solved("0.618034", "-1.618034"), "", 0},
        Run{"four_ac_underflows", quadratic, bytes("1e-170 0 -1e-170\n"),
            solved("1.000000", "-1.000000"), "", 0},
        Run{"all_underflow", quadratic, bytes("1e-200 1e-200 1e-200\n"),
            solved("-0.500000+0.866025i", "-0.500000-0.866025i"), "", 0},
        // b as read is not quite -2000000.001: the coefficients make a complex pair.
        Run{"discriminant_cancels", quadratic, bytes("1 -2000000.001 1000000001000\n"),
            solved("1000000.000500+0.008287i", "1000000.000500-0.008287i"), "", 0},
        // The second solution, -1e600, is beyond the range of a double.
        Run{"solution_beyond_the_range", quadratic, bytes("1e-300 1e300 1\n"),
            solved("-0.000000", "-inf"), "", 0},
        // The real part of a complex pair from coefficients that were scaled to be solved.
        Run{"complex_pair_at_the_top_of_the_range", quadratic, bytes("1e308 1e308 1e308\n"),
            solved("-0.500000+0.866025i", "-0.500000-0.866025i"), "", 0},
        // A complex pair whose imaginary part is too small for a double: still a pair, each
        // part a zero, and the sign before the imaginary one kept.
        Run{"complex_pair_whose_imaginary_part_underflows", quadratic,
            bytes("0x1.204fc5c7fe059p+1023 -0x1.14b89b8a39783p+1 0x0.84cc5cf84520dp-1022\n"),
            solved("0.000000+0.000000i", "0.000000-0.000000i"), "", 0},
        // A zero c: the solutions are 0 and -b/a, which here lies beyond the range, and the
        // zero keeps the sign the formula gives it.
        Run{"zero_c_solution_beyond_the_range", quadratic, bytes("4e-324 1e308 0\n"),
            solved("0.000000", "-inf"), "", 0},
        Run{"zero_c_far_apart", quadratic, bytes("-2.7e179 1.1e-120 0\n"),
            solved("-0.000000", "0.000000"), "", 0}),
    rows::name);

INSTANTIATE_TEST_SUITE_P(
    ComplexSolutions, Quadratic,
    testing::Values(
        Run{"positive_a", quadratic, bytes("1 1 1\n"),
            solved("-0.500000+0.866025i", "-0.500000-0.866025i"), "", 0},
        // The first solution keeps the plus sign before the root: (-b + i*sqrt(-d)) / 2a.
        Run{"negative_a", quadratic, bytes("-1 1 -1\n"),
            solved("0.500000-0.866025i", "0.500000+0.866025i"), "", 0},
        Run{"a_not_one", quadratic, bytes("2 2 1\n"),
            solved("-0.500000+0.500000i", "-0.500000-0.500000i"), "", 0},
        // A zero real part prints without a minus sign.
        Run{"zero_b", quadratic, bytes("1 0 1\n"),
            solved("0.000000+1.000000i", "0.000000-1.000000i"), "", 0},
        Run{"zero_b_negative_a", quadratic, bytes("-1 0 -1\n"),
            solved("0.000000-1.000000i", "0.000000+1.000000i"), "", 0}),
    rows::name);

// A coefficient refused for its value shows what was typed for it.

INSTANTIATE_TEST_SUITE_P(
    Errors, Quadratic,
    testing::Values(
        Run{"zero_a", quadratic, bytes("0 2 4\n"), prompts, not_quadratic("0"), 1},
        Run{"negative_zero_a", quadratic, bytes("-0 2 4\n"), prompts, not_quadratic("-0"), 1},
        Run{"zero_a_with_decimals", quadratic, bytes("0.0 2 4\n"), prompts, not_quadratic("0.0"),
            1},
        Run{"all_zero", quadratic, bytes("0 0 0\n"), prompts, not_quadratic("0"), 1},
        // After all three reads, the first coefficient that is not finite is named, even
        // before a zero a.
        Run{"infinite_a", quadratic, bytes("inf 1 1\n"), prompts, not_finite("a", "inf"), 1},
        Run{"not_a_number_a", quadratic, bytes("nan 1 1\n"), prompts, not_finite("a", "nan"), 1},
        Run{"not_a_number_b", quadratic, bytes("1 nan 1\n"), prompts, not_finite("b", "nan"), 1},
        Run{"not_a_number_c", quadratic, bytes("1 1 nan\n"), prompts, not_finite("c", "nan"), 1},
        Run{"out_of_range_c", quadratic, bytes("1 2 1e400\n"), prompts, not_finite("c", "1e400"),
            1},
        Run{"first_of_several", quadratic, bytes("0 -inf nan\n"), prompts, not_finite("b", "-inf"),
            1},
        Run{"out_of_range_a", quadratic, bytes("1e400 1 1\n"), prompts, not_finite("a", "1e400"),
            1},
        Run{"out_of_range_negative_c", quadratic, bytes("1 2 -1e999\n"), prompts,
            not_finite("c", "-1e999"), 1},
        Run{"infinite_b", quadratic, bytes("1 inf 1\n"), prompts, not_finite("b", "inf"), 1},
        // Twenty bytes at most of what was typed.
        Run{"long_text_cut", quadratic, bytes("1 2 " + std::string(400, '9') + "\n"), prompts,
            not_finite("c", "99999999999999999999..."), 1},
        Run{"no_input", quadratic, bytes(""), a, ended_before(name, "'a'"), 1},
        Run{"a_not_a_number", quadratic, bytes("one 2 3\n"), a, expected_number(name, "'a'", "one"),
            1},
        Run{"b_not_a_number", quadratic, bytes("1 - 3\n"), a + b, expected_number(name, "'b'", "-"),
            1},
        Run{"c_not_a_number", quadratic, bytes("1 2 x\n"), prompts,
            expected_number(name, "'c'", "x"), 1},
        // Bytes glued to an earlier answer's number in one word: that answer is named too,
        // with its text from where it began to the end of the word.
        Run{"glued_to_a", quadratic, bytes("2x 1 1\n"), a + b, glued(name, "'b'", "x", "'a'", "2x"),
            1},
        Run{"comma_glued_to_b", quadratic, bytes("1 2,5 1\n"), prompts,
            glued(name, "'c'", ",5", "'b'", "2,5"), 1},
        Run{"glued_after_an_exponent", quadratic, bytes("1e5x 1 1\n"), a + b,
            glued(name, "'b'", "x", "'a'", "1e5x"), 1},
        Run{"c_missing", quadratic, bytes("1 2\n"), prompts, ended_before(name, "'c'"), 1}),
    rows::name);

// A number far longer than the longest word a read takes is refused once it is too long.
VORNASK_RUN_TABLE(LongInput, IsReadOrRefused)

INSTANTIATE_TEST_SUITE_P(Robustness, LongInput,
                         testing::Values(Run{"quadratic_very_long_number", quadratic,
                                             bytes("1 0 -" + std::string(4 << 20, '9') + "\n"),
                                             prompts, too_long(name, "'c'"), 1}),
                         rows::name);

// What the program did not take stays in a file for the next reader.
VORNASK_RUN_TABLE(Reads, AsOneStream)

INSTANTIATE_TEST_SUITE_P(
    Table, Reads,
    testing::Values(Run{"quadratic_leaves_the_rest_of_a_file", quadratic, file("1 -3 2x\n"),
                        solved("2.000000", "1.000000") + "x\n", "", 0, followed_by("cat")},
                    // Lines that end in CR LF, as Windows writes them: the rest is left byte
                    // for byte, on every system (cat -v shows each CR as ^M).
                    Run{"quadratic_leaves_the_rest_of_a_cr_lf_file", quadratic,
                        file("1 -3 2\r\n1 2 3\r\n"),
                        solved("2.000000", "1.000000") + "^M\n1 2 3^M\n", "", 0,
                        followed_by("cat -v")}),
    rows::name);

// An item in the nan( form, which its ) ends.
INSTANTIATE_TEST_SUITE_P(TooLong, Reads,
                         testing::ValuesIn(too_long_in_a_file(
                             "nan_form", quadratic,
                             [](size_t size) { return "nan(" + std::string(size - 5, 'a') + ")"; },
                             [](bool first) {
                                 return first ? std::pair{a, too_long(name, "'a'")}
                                              : std::pair{prompts, too_long(name, "'c'")};
                             })),
                         rows::name);

// Over pipes nothing is echoed and standard output is fully buffered: a prompt that is not
// flushed never comes, and the test fails by time-out.
VORNASK_RUN_TABLE(OverPipes, EachPromptComesBeforeTheWait)

INSTANTIATE_TEST_SUITE_P(Dialogues, OverPipes,
                         testing::Values(Run{
                             "quadratic", quadratic,
                             rows::typed_over_pipes({{a, "1\n"}, {b, "-3\n"}, {c, "2\n"}}),
                             solved("2.000000", "1.000000"), "", 0}),
                         rows::name);

}  // namespace
