#include <gtest/gtest.h>

#include "dialogue.h"
#include "harness.h"

namespace {

const std::string program = harness::program(VORNASK_QUADRATIC);
const std::string prompt_a = "Enter the value of 'a': ";
const std::string prompt_b = "Enter the value of 'b': ";
const std::string prompt_c = "Enter the value of 'c': ";
const std::string prompts = prompt_a + prompt_b + prompt_c;

// What a piped run that got to its end shows: no echo, so the prompts run together.
std::string solved(const std::string& first, const std::string& second) {
    return prompts + "First solution: " + first + "\nSecond solution: " + second + "\n";
}

class Quadratic : public testing::TestWithParam<Dialogue> {};

TEST_P(Quadratic, Dialogue) {
    expect_dialogue(program, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    RealSolutions, Quadratic,
    testing::Values(
        Dialogue{"two_roots", "1\n-3\n2\n", solved("2.000000", "1.000000"), "", 0},
        Dialogue{"on_one_line", "2 -4 -6\n", solved("3.000000", "-1.000000"), "", 0},
        Dialogue{"zero_discriminant", "1 2 1\n", solved("-1.000000", "-1.000000"), "", 0},
        Dialogue{"irrational_roots", "1 0 -2\n", solved("1.414214", "-1.414214"), "", 0},
        // Both solutions are zeros: the first with the sign of a, the second -0 where a and
        // b have the same sign; the sign of c changes neither.
        Dialogue{"signed_zeros", "1 0 0\n", solved("0.000000", "-0.000000"), "", 0},
        Dialogue{"signed_zeros_negative_b", "1 -0 0\n", solved("0.000000", "0.000000"), "", 0},
        Dialogue{"signed_zeros_negative_a", "-1 0 0\n", solved("-0.000000", "0.000000"), "", 0},
        Dialogue{"signed_zeros_negative_a_and_b", "-1 -0 0\n", solved("-0.000000", "-0.000000"), "",
                 0},
        Dialogue{"signed_zeros_negative_c", "1 0 -0\n", solved("0.000000", "-0.000000"), "", 0},
        Dialogue{"signed_zeros_all_negative", "-1 -0 -0\n", solved("-0.000000", "-0.000000"), "",
                 0},
        // The order follows the sign before the root, not the size.
        Dialogue{"negative_a_keeps_order", "-1 3 -2\n", solved("1.000000", "2.000000"), "", 0},
        // A sign starts the next number, within one word as anywhere.
        Dialogue{"three_numbers_in_one_word", "1-2-3\n", solved("3.000000", "-1.000000"), "", 0}),
    dialogue_name);

// Equations where the formula as written loses the solutions: to cancellation, to
// overflow or underflow of b*b and 4ac, and to a discriminant that keeps none of its digits.
INSTANTIATE_TEST_SUITE_P(
    HardEquations, Quadratic,
    testing::Values(
        Dialogue{"small_solution_cancels", "1e-20 1 1\n",
                 solved("-1.000000", "-100000000000000000000.000000"), "", 0},
        Dialogue{"products_overflow", "1e308 1e308 0.5\n", solved("-0.000000", "-1.000000"), "", 0},
        Dialogue{"square_of_b_overflows", "1 1e200 1\n",
                 solved("-0.000000",
                        "-99999999999999996973312221251036165947450327545502362648241750950346"
                        "848435554075534196338404706251868027512415973882408182135734368278484"
                        "639385041047239877871023591066789981811181813306167128854888448.000000"),
                 "", 0},
        Dialogue{"products_underflow", "1e-300 1e-300 -1e-300\n", solved("0.618034", "-1.618034"),
                 "", 0},
        Dialogue{"four_ac_underflows", "1e-170 0 -1e-170\n", solved("1.000000", "-1.000000"), "",
                 0},
        Dialogue{"all_underflow", "1e-200 1e-200 1e-200\n",
                 solved("-0.500000+0.866025i", "-0.500000-0.866025i"), "", 0},
        // b as read is not quite -2000000.001: the coefficients make a complex pair.
        Dialogue{"discriminant_cancels", "1 -2000000.001 1000000001000\n",
                 solved("1000000.000500+0.008287i", "1000000.000500-0.008287i"), "", 0},
        // The second solution, -1e600, is beyond the range of a double.
        Dialogue{"solution_beyond_the_range", "1e-300 1e300 1\n", solved("-0.000000", "-inf"), "",
                 0},
        // The real part of a complex pair from coefficients that were scaled to be solved.
        Dialogue{"complex_pair_at_the_top_of_the_range", "1e308 1e308 1e308\n",
                 solved("-0.500000+0.866025i", "-0.500000-0.866025i"), "", 0},
        // A complex pair whose imaginary part is too small for a double: still a pair, each
        // part a zero, and the sign before the imaginary one kept.
        Dialogue{"complex_pair_whose_imaginary_part_underflows",
                 "0x1.204fc5c7fe059p+1023 -0x1.14b89b8a39783p+1 0x0.84cc5cf84520dp-1022\n",
                 solved("0.000000+0.000000i", "0.000000-0.000000i"), "", 0},
        // A zero c: the solutions are 0 and -b/a, which here lies beyond the range, and the
        // zero keeps the sign the formula gives it.
        Dialogue{"zero_c_solution_beyond_the_range", "4e-324 1e308 0\n", solved("0.000000", "-inf"),
                 "", 0},
        Dialogue{"zero_c_far_apart", "-2.7e179 1.1e-120 0\n", solved("-0.000000", "0.000000"), "",
                 0}),
    dialogue_name);

INSTANTIATE_TEST_SUITE_P(
    ComplexSolutions, Quadratic,
    testing::Values(
        Dialogue{"positive_a", "1 1 1\n", solved("-0.500000+0.866025i", "-0.500000-0.866025i"), "",
                 0},
        // The first solution keeps the plus sign before the root: (-b + i*sqrt(-d)) / 2a.
        Dialogue{"negative_a", "-1 1 -1\n", solved("0.500000-0.866025i", "0.500000+0.866025i"), "",
                 0},
        Dialogue{"a_not_one", "2 2 1\n", solved("-0.500000+0.500000i", "-0.500000-0.500000i"), "",
                 0},
        // A zero real part prints without a minus sign.
        Dialogue{"zero_b", "1 0 1\n", solved("0.000000+1.000000i", "0.000000-1.000000i"), "", 0},
        Dialogue{"zero_b_negative_a", "-1 0 -1\n",
                 solved("0.000000-1.000000i", "0.000000+1.000000i"), "", 0}),
    dialogue_name);

// A coefficient refused for its value shows what was typed for it.
std::string not_quadratic(const std::string& typed) {
    return "vornask-quadratic: 'a' must not be zero in a quadratic equation, found \"" + typed +
           "\"\n";
}
std::string not_finite(const std::string& name, const std::string& typed) {
    return "vornask-quadratic: '" + name + "' must be a finite number, found \"" + typed + "\"\n";
}
const std::string refused = "vornask-quadratic: expected a number for ";

INSTANTIATE_TEST_SUITE_P(
    Errors, Quadratic,
    testing::Values(
        Dialogue{"zero_a", "0 2 4\n", prompts, not_quadratic("0"), 1},
        Dialogue{"negative_zero_a", "-0 2 4\n", prompts, not_quadratic("-0"), 1},
        Dialogue{"zero_a_with_decimals", "0.0 2 4\n", prompts, not_quadratic("0.0"), 1},
        Dialogue{"all_zero", "0 0 0\n", prompts, not_quadratic("0"), 1},
        // After all three reads, the first coefficient that is not finite is named, even
        // before a zero a.
        Dialogue{"infinite_a", "inf 1 1\n", prompts, not_finite("a", "inf"), 1},
        Dialogue{"not_a_number_a", "nan 1 1\n", prompts, not_finite("a", "nan"), 1},
        Dialogue{"not_a_number_b", "1 nan 1\n", prompts, not_finite("b", "nan"), 1},
        Dialogue{"not_a_number_c", "1 1 nan\n", prompts, not_finite("c", "nan"), 1},
        Dialogue{"out_of_range_c", "1 2 1e400\n", prompts, not_finite("c", "1e400"), 1},
        Dialogue{"first_of_several", "0 -inf nan\n", prompts, not_finite("b", "-inf"), 1},
        Dialogue{"out_of_range_a", "1e400 1 1\n", prompts, not_finite("a", "1e400"), 1},
        Dialogue{"out_of_range_negative_c", "1 2 -1e999\n", prompts, not_finite("c", "-1e999"), 1},
        Dialogue{"infinite_b", "1 inf 1\n", prompts, not_finite("b", "inf"), 1},
        // Twenty bytes at most of what was typed.
        Dialogue{"long_text_cut", "1 2 " + std::string(400, '9') + "\n", prompts,
                 not_finite("c", "99999999999999999999..."), 1},
        Dialogue{"no_input", "", prompt_a, "vornask-quadratic: the input ended before 'a'\n", 1},
        Dialogue{"a_not_a_number", "one 2 3\n", prompt_a, refused + "'a', found \"one\"\n", 1},
        Dialogue{"b_not_a_number", "1 - 3\n", prompt_a + prompt_b, refused + "'b', found \"-\"\n",
                 1},
        Dialogue{"c_not_a_number", "1 2 x\n", prompts, refused + "'c', found \"x\"\n", 1},
        // Bytes glued to an earlier answer's number in one word: that answer is named too,
        // with its text from where it began to the end of the word.
        Dialogue{"glued_to_a", "2x 1 1\n", prompt_a + prompt_b,
                 refused + "'b', found \"x\" glued to 'a' \"2x\"\n", 1},
        Dialogue{"comma_glued_to_b", "1 2,5 1\n", prompts,
                 refused + "'c', found \",5\" glued to 'b' \"2,5\"\n", 1},
        Dialogue{"glued_after_an_exponent", "1e5x 1 1\n", prompt_a + prompt_b,
                 refused + "'b', found \"x\" glued to 'a' \"1e5x\"\n", 1},
        Dialogue{"c_missing", "1 2\n", prompts, "vornask-quadratic: the input ended before 'c'\n",
                 1}),
    dialogue_name);

}  // namespace
