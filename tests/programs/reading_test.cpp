// How the programs read their input, as users meet it: the pieces that the reads deliver
// make one stream, the number rule is the C standard's wherever the program was built, and
// what a program did not take stays in a file for the next reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "rows.h"
#include "texts.h"
#include "under_test.h"

namespace {

using rows::bytes;
using rows::file;
using rows::followed_by;
using rows::pieces;
using rows::Run;
using texts::glued;
using namespace texts::areas;

const std::string* const areas = under_test::named(texts::areas::name);
const std::string* const cyclic = under_test::named(texts::cyclic::name);
const std::string* const quadratic = under_test::named(texts::quadratic::name);

// vornask-areas refuses the answer for `what`: "found" names what was found instead.
std::string refused(const std::string& what, const std::string& found) {
    return texts::expected_number(name, what, found);
}

// `n` bytes \001 as a message quotes them.
std::string escaped_ones(size_t n) {
    std::string text;
    while (n-- > 0)
        text += "\\001";
    return text;
}

VORNASK_RUN_TABLE(Reads, AsOneStream)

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
        Run{"cyclic_split_between_two_reads", cyclic, pieces({"ab", "cde"}),
            texts::cyclic::rotated("bcdea"), "", 0},
        // A CR LF split between two reads is still one line end where CR LF is one (Windows),
        // and two characters elsewhere.
        Run{"cr_lf_split_between_two_reads", cyclic, pieces({"ab\r", "\ncde"}),
            texts::cyclic::rotated(harness::windows_programs() ? "b\ncda" : "b\r\nca"), "", 0},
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
            glued(name, "the diameter", escaped_ones(20) + "...", "the width",
                  "2" + escaped_ones(19) + "..."),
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
            to_the_diameter("100.000000"),
            texts::read_error(name, "Resource temporarily unavailable"), 1},
        // What a program did not take stays in a file for whoever reads on.
        Run{"cyclic_leaves_the_rest_of_a_file", cyclic, file("abcdefgh\nmore\n"),
            texts::cyclic::rotated("bcdea") + "fgh\nmore\n", "", 0, followed_by("cat")},
        Run{"cyclic_leaves_one_byte_of_a_file", cyclic, file("abcdef"),
            texts::cyclic::rotated("bcdea") + "f", "", 0, followed_by("cat")},
        // A file whose offset stands past its start: the program reads from there on, and
        // what it gives back is counted from there too.
        Run{"cyclic_leaves_the_rest_of_a_file_read_from_an_offset", cyclic,
            file("skipped abcdefgh\n", 8), texts::cyclic::rotated("bcdea") + "fgh\n", "", 0,
            followed_by("cat")},
        Run{"areas_leave_the_rest_of_a_file", areas, file("3 4 10 rest\n"),
            full("12.000000", "78.539750") + " rest\n", "", 0, followed_by("cat")},
        Run{"refused_item_taken_from_a_file", areas, file("3 1e 5\n"), prompts,
            refused("the width", "1e") + " 5\n", 0, followed_by("cat >&2")},
        Run{"quadratic_leaves_the_rest_of_a_file", quadratic, file("1 -3 2x\n"),
            texts::quadratic::solved("2.000000", "1.000000") + "x\n", "", 0, followed_by("cat")},
        // Lines that end in CR LF, as Windows writes them: the rest is left byte for byte,
        // on every system (cat -v shows each CR as ^M).
        Run{"areas_leave_the_rest_of_a_cr_lf_file", areas, file("3 4 10 rest\r\n"),
            full("12.000000", "78.539750") + " rest^M\n", "", 0, followed_by("cat -v")},
        Run{"quadratic_leaves_the_rest_of_a_cr_lf_file", quadratic, file("1 -3 2\r\n1 2 3\r\n"),
            texts::quadratic::solved("2.000000", "1.000000") + "^M\n1 2 3^M\n", "", 0,
            followed_by("cat -v")}),
    rows::name);

// A too-long answer is refused after its first 65536 bytes, the limit and one more, and
// those are taken: the rest stays in the file for the next reader, wherever the reads fell
// (items of 65536, 65537, 69632 and 69633 bytes leave 5, 6, 4101 and 4102 bytes). The item
// stands at the file's start or 4 bytes on, as digits, which only a byte after them ends,
// or in the nan( form, which its ) ends.
std::vector<Run> too_long_in_a_file() {
    std::vector<Run> rows;
    for (const size_t size : {65536, 65537, 69632, 69633}) {
        for (const bool nan_form : {false, true}) {
            for (const std::string before : {"", "1 2 "}) {
                const std::string item =
                    nan_form ? "nan(" + std::string(size - 5, 'a') + ")" : std::string(size, '9');
                const std::string rest = item.substr(65536) + " 1 1\n";
                std::string out, err;
                if (nan_form) {
                    out = before.empty() ? texts::quadratic::a : texts::quadratic::prompts;
                    err = texts::too_long(texts::quadratic::name, before.empty() ? "'a'" : "'c'");
                } else {
                    out = before.empty() ? length : to_the_diameter("2.000000");
                    err = texts::too_long(name, before.empty() ? "the length" : "the diameter");
                }
                rows.push_back(Run{(nan_form ? "nan_form_" : "digits_") + std::to_string(size) +
                                       "_at_offset_" + std::to_string(before.size()),
                                   nan_form ? quadratic : areas, file(before + item + " 1 1\n"),
                                   out + rest, err, 0, followed_by("cat")});
            }
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(TooLong, Reads, testing::ValuesIn(too_long_in_a_file()), rows::name);

}  // namespace
