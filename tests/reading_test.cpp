// How the programs read their input, as users meet it: the pieces that the reads deliver
// make one stream, the number rule is the C standard's wherever the program was built, and
// what a program did not take stays in a file for the next reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

const std::string cyclic = harness::program(VORNASK_CYCLIC);
const std::string areas = harness::program(VORNASK_AREAS);
const std::string quadratic = harness::program(VORNASK_QUADRATIC);

const std::string area_prompts =
    "Enter the length of the rectangle: Enter the width of the rectangle: ";
const std::string diameter = "Enter the diameter of a circle: ";
const std::string quadratic_prompts =
    "Enter the value of 'a': Enter the value of 'b': Enter the value of 'c': ";

std::string areas_read(const std::string& rectangle, const std::string& circle) {
    return area_prompts + "The area of the rectangle is " + rectangle + "\n" + diameter +
           "The area of the circle is " + circle + "\n";
}
std::string refused(const std::string& what, const std::string& found,
                    const std::string& glued = "") {
    return "vornask-areas: expected a number for " + what + ", found \"" + found + "\"" + glued +
           "\n";
}

struct Read {
    std::string name;
    const std::string* program;
    std::string input;
    std::string out;
    std::string err;
    int status;
    harness::Stdin in = harness::Stdin::bytes;
    std::string after = "";             // where not empty, the program runs as "$0"; after, in sh
    std::vector<size_t> pause_at = {};  // the input in pieces, each in a read of its own
};

// Offsets where the input pauses, for Read::pause_at.
template <typename... Offsets>
std::vector<size_t> pauses(Offsets... at) {
    return {static_cast<size_t>(at)...};
}

void PrintTo(const Read& r, std::ostream* os) {
    *os << r.name;
}

class Reads : public testing::TestWithParam<Read> {};

TEST_P(Reads, AsOneStream) {
    const Read& r = GetParam();
    if (r.in == harness::Stdin::nonblocking && !harness::nonblocking_reads().empty())
        GTEST_SKIP() << harness::nonblocking_reads();
    harness::Options options;
    options.in = r.in;
    options.pause_at = r.pause_at;
    std::string program = *r.program;
    if (!r.after.empty()) {
        program = "/bin/sh";
        options.args = {"-c", "\"$0\"; " + r.after, *r.program};
    }
    const harness::Result result = harness::run(program, r.input, options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.out, r.out);
    EXPECT_EQ(result.err, r.err);
    EXPECT_EQ(result.status, r.status);
}

const std::string blanks(4090, ' ');
const std::string areas_read_to_the_diameter =
    area_prompts + "The area of the rectangle is 12.000000\n" + diameter;

INSTANTIATE_TEST_SUITE_P(
    Table, Reads,
    testing::Values(
        // An answer split between two reads is one answer.
        Read{"number_split_between_two_reads", &areas,
             "3 1"
             "2 1\n",
             areas_read("36.000000", "0.785397"), "", 0, harness::Stdin::bytes, "", pauses(3)},
        Read{"exponent_split_between_two_reads", &areas,
             "1e"
             "2 1 0\n",
             areas_read("100.000000", "0.000000"), "", 0, harness::Stdin::bytes, "", pauses(2)},
        Read{"nan_split_between_two_reads", &areas,
             "2 nan("
             "7) 0\n",
             areas_read("nan", "0.000000"), "", 0, harness::Stdin::bytes, "", pauses(6)},
        // 0 alone may be a whole number: the x in the next read goes on with it.
        Read{"hex_prefix_split_after_the_zero", &areas,
             "0"
             "x10 1 0\n",
             areas_read("16.000000", "0.000000"), "", 0, harness::Stdin::bytes, "", pauses(1)},
        // An answer that ends where a read ends is still the one that bytes read later are
        // glued to, however many reads later they come.
        Read{"glued_two_reads_later", &areas,
             "1          \n"
             "infinity"
             "x\n",
             area_prompts + "The area of the rectangle is inf\n" + diameter,
             refused("the diameter", "x", " glued to the width \"infinityx\""), 1,
             harness::Stdin::bytes, "", pauses(12, 20)},
        Read{"cyclic_split_between_two_reads", &cyclic,
             "ab"
             "cde",
             "Enter 5 characters: After cyclic exchange:\nbcdea\n", "", 0, harness::Stdin::bytes,
             "", pauses(2)},
        // An answer that runs past the 4096 bytes of one read.
        Read{"number_across_the_read_buffer", &areas, blanks + "12345678901234 2 1\n",
             areas_read("24691357802468.000000", "0.785397"), "", 0},
        Read{"refusal_across_the_read_buffer", &areas, blanks + "1 0x1p+x", area_prompts,
             refused("the width", "0x1p+x"), 1},
        // A word that runs to the end of a full read may go on beyond it, and no more is read
        // for a message: its text ends in "..." there, from a pipe as from a file, where the
        // word stays whole for the next reader.
        Read{"word_cut_at_the_end_of_a_read", &areas, "3 4" + blanks.substr(1) + "abcdef rest\n",
             areas_read_to_the_diameter, refused("the diameter", "abcd..."), 1},
        Read{"word_cut_at_the_end_of_a_read_in_a_file", &areas,
             "3 4" + blanks.substr(1) + "abcdef rest\n",
             areas_read_to_the_diameter + "abcdef rest\n", refused("the diameter", "abcd..."), 0,
             harness::Stdin::file, "cat"},
        Read{"glued_word_cut_at_the_end_of_a_read", &areas, "3" + blanks + "4,5,6,7\n",
             areas_read_to_the_diameter,
             refused("the diameter", ",5,6...", " glued to the width \"4,5,6...\""), 1},
        Read{"glued_word_cut_at_the_end_of_a_read_in_a_file", &areas, "3" + blanks + "4,5,6,7\n",
             areas_read_to_the_diameter + ",5,6,7\n",
             refused("the diameter", ",5,6...", " glued to the width \"4,5,6...\""), 0,
             harness::Stdin::file, "cat"},
        // The item is the longest run that is a number or begins one: a run that only begins
        // one is refused, and what follows it is the next answer.
        Read{"exponent_without_digits", &areas, "1e 2 3\n", area_prompts.substr(0, 35),
             refused("the length", "1e"), 1},
        Read{"point_then_exponent", &areas, "2 .e1\n", area_prompts, refused("the width", ".e1"),
             1},
        Read{"number_then_a_point", &areas, "1e5.5 1\n", areas_read("50000.000000", "0.785397"), "",
             0},
        Read{"hex_digit_e", &areas, "0x1e5 1 0\n", areas_read("485.000000", "0.000000"), "", 0},
        Read{"zero_zero_x", &areas, "00x1\n", area_prompts,
             refused("the width", "x1", " glued to the length \"00x1\""), 1},
        Read{"nan_with_its_parentheses", &areas, "nan(7)x\n", area_prompts,
             refused("the width", "x", " glued to the length \"nan(7)x\""), 1},
        Read{"nan_with_a_sign_inside", &areas, "nan(-1)\n", area_prompts.substr(0, 35),
             refused("the length", "nan(-1)"), 1},
        Read{"infinity_cut_short", &areas, "infin 1 1\n", area_prompts.substr(0, 35),
             refused("the length", "infin"), 1},
        Read{"infinity_then_more", &areas, "infx\n", area_prompts,
             refused("the width", "x", " glued to the length \"infx\""), 1},
        // Answers read from a non-blocking input, and a read that finds nothing more there
        // yet is a read error, even in the middle of an answer.
        Read{"non_blocking_input_runs_dry", &areas, "0xA 0xa 0xF",
             area_prompts + "The area of the rectangle is 100.000000\n" + diameter,
             "vornask-areas: read error: Resource temporarily unavailable\n", 1,
             harness::Stdin::nonblocking},
        // What a program did not take stays in a file for whoever reads on.
        Read{"cyclic_leaves_the_rest_of_a_file", &cyclic, "abcdefgh\nmore\n",
             "Enter 5 characters: After cyclic exchange:\nbcdea\nfgh\nmore\n", "", 0,
             harness::Stdin::file, "cat"},
        Read{"areas_leave_the_rest_of_a_file", &areas, "3 4 10 rest\n",
             areas_read("12.000000", "78.539750") + " rest\n", "", 0, harness::Stdin::file, "cat"},
        Read{"refused_item_taken_from_a_file", &areas, "3 1e 5\n", area_prompts,
             refused("the width", "1e") + " 5\n", 0, harness::Stdin::file, "cat >&2"},
        Read{"quadratic_leaves_the_rest_of_a_file", &quadratic, "1 -3 2x\n",
             quadratic_prompts + "First solution: 2.000000\nSecond solution: 1.000000\nx\n", "", 0,
             harness::Stdin::file, "cat"},
        // Lines that end in CR LF, as Windows writes them: the rest is left byte for byte,
        // on every system (cat -v shows each CR as ^M).
        Read{"areas_leave_the_rest_of_a_cr_lf_file", &areas, "3 4 10 rest\r\n",
             areas_read("12.000000", "78.539750") + " rest^M\n", "", 0, harness::Stdin::file,
             "cat -v"},
        Read{"quadratic_leaves_the_rest_of_a_cr_lf_file", &quadratic, "1 -3 2\r\n1 2 3\r\n",
             quadratic_prompts +
                 "First solution: 2.000000\nSecond solution: 1.000000\n^M\n1 2 3^M\n",
             "", 0, harness::Stdin::file, "cat -v"}),
    [](const testing::TestParamInfo<Read>& info) { return info.param.name; });

// A too-long answer is refused after its first 65536 bytes, the limit and one more, and
// those are taken: the rest stays in the file for the next reader, wherever the reads fell
// (items of 65536, 65537, 69632 and 69633 bytes leave 5, 6, 4101 and 4102 bytes). The item
// stands at the file's start or 4 bytes on, as digits, which only a byte after them ends,
// or in the nan( form, which its ) ends.
std::vector<Read> too_long_in_a_file() {
    std::vector<Read> rows;
    for (const size_t size : {65536, 65537, 69632, 69633}) {
        for (const bool nan_form : {false, true}) {
            for (const std::string before : {"", "1 2 "}) {
                const std::string item =
                    nan_form ? "nan(" + std::string(size - 5, 'a') + ")" : std::string(size, '9');
                const std::string rest = item.substr(65536) + " 1 1\n";
                std::string out, what;
                if (nan_form) {
                    out = before.empty() ? quadratic_prompts.substr(0, 24) : quadratic_prompts;
                    what = before.empty() ? "'a'" : "'c'";
                } else {
                    out = before.empty()
                              ? area_prompts.substr(0, 35)
                              : area_prompts + "The area of the rectangle is 2.000000\n" + diameter;
                    what = before.empty() ? "the length" : "the diameter";
                }
                const std::string name = nan_form ? "vornask-quadratic" : "vornask-areas";
                rows.push_back(
                    Read{(nan_form ? "nan_form_" : "digits_") + std::to_string(size) +
                             "_at_offset_" + std::to_string(before.size()),
                         nan_form ? &quadratic : &areas, before + item + " 1 1\n", out + rest,
                         name + ": the answer for " + what + " is longer than 65535 bytes\n", 0,
                         harness::Stdin::file, "cat"});
            }
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(TooLong, Reads, testing::ValuesIn(too_long_in_a_file()),
                         [](const testing::TestParamInfo<Read>& info) { return info.param.name; });

}  // namespace
