#include <gtest/gtest.h>

#include "dialogue.h"
#include "harness.h"

namespace {

const std::string program = VORNASK_QUADRATIC;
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
        // Both solutions are zeros, of opposite signs.
        Dialogue{"signed_zeros", "1 0 0\n", solved("0.000000", "-0.000000"), "", 0},
        Dialogue{"signed_zeros_negative_a", "-1 0 0\n", solved("-0.000000", "0.000000"), "", 0},
        // The order follows the sign before the root, not the size.
        Dialogue{"negative_a_keeps_order", "-1 3 -2\n", solved("1.000000", "2.000000"), "", 0},
        // Infinite coefficients go through the same arithmetic.
        Dialogue{"infinite_c", "1 0 -inf\n", solved("inf", "-inf"), "", 0}),
    dialogue_name);

INSTANTIATE_TEST_SUITE_P(
    ComplexSolutions, Quadratic,
    testing::Values(
        Dialogue{"positive_a", "1 1 1\n", solved("-0.500000+0.866025i", "-0.500000-0.866025i"), "",
                 0},
        // The first solution keeps the plus sign before the root: (-b + i*sqrt(-d)) / 2a.
        Dialogue{"negative_a", "-1 1 -1\n", solved("0.500000-0.866025i", "0.500000+0.866025i"), "",
                 0},
        // A zero real part prints without a minus sign.
        Dialogue{"zero_b", "1 0 1\n", solved("0.000000+1.000000i", "0.000000-1.000000i"), "", 0},
        Dialogue{"zero_b_negative_a", "-1 0 -1\n",
                 solved("0.000000-1.000000i", "0.000000+1.000000i"), "", 0}),
    dialogue_name);

const std::string not_quadratic =
    "vornask-quadratic: 'a' must not be zero in a quadratic equation\n";

INSTANTIATE_TEST_SUITE_P(
    Errors, Quadratic,
    testing::Values(Dialogue{"zero_a", "0 2 4\n", prompts, not_quadratic, 1},
                    Dialogue{"negative_zero_a", "-0 2 4\n", prompts, not_quadratic, 1},
                    Dialogue{"all_zero", "0 0 0\n", prompts, not_quadratic, 1},
                    Dialogue{"no_input", "", prompt_a,
                             "vornask-quadratic: expected a number for 'a'\n", 1},
                    Dialogue{"a_not_a_number", "one 2 3\n", prompt_a,
                             "vornask-quadratic: expected a number for 'a'\n", 1},
                    Dialogue{"b_not_a_number", "1 - 3\n", prompt_a + prompt_b,
                             "vornask-quadratic: expected a number for 'b'\n", 1},
                    Dialogue{"c_missing", "1 2\n", prompts,
                             "vornask-quadratic: expected a number for 'c'\n", 1}),
    dialogue_name);

// On a terminal each prompt is shown before the program waits, and the echoed Enter puts
// what follows on the next line.
TEST(QuadraticConversation, TypedAtThePrompts) {
    expect_conversation(program, {{prompt_a, "1\n"}, {prompt_b, "-3\n"}, {prompt_c, "2\n"}},
                        "Enter the value of 'a': 1\r\n"
                        "Enter the value of 'b': -3\r\n"
                        "Enter the value of 'c': 2\r\n"
                        "First solution: 2.000000\r\n"
                        "Second solution: 1.000000\r\n",
                        solved("2.000000", "1.000000"));
}

}  // namespace
