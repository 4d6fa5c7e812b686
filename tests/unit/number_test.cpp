// The number rule on its own: which bytes make the input item of a "%lf" read, whether it
// is a number, and its value, checked for hard decimal strings against the correctly
// rounded value from MPFR.
#include "common/number.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using console::number::convert;
using console::number::Scan;
using console::number::scan;

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

constexpr std::uint64_t quiet_nan = 0x7ff8000000000000u;
constexpr std::uint64_t negative_quiet_nan = 0xfff8000000000000u;

struct Row {
    const char* typed;           // the whole input
    bool number;                 // read as a number, or refused
    double value;                // the number read
    size_t taken;                // the bytes of the item (after the white space)
    std::uint64_t nan_bits = 0;  // where the value is a NaN: its bits
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << '"' << r.typed << '"';
}

class Rule : public testing::TestWithParam<Row> {};

// The input ends after the typed bytes: "more" is never the answer.
TEST_P(Rule, TakesTheItemAndReadsIt) {
    const Row& r = GetParam();
    const std::string typed = r.typed;
    const Scan s = scan(typed.data(), typed.size(), true);
    const size_t blanks = typed.find_first_not_of(" \t\n\v\f\r");
    EXPECT_EQ(s.skipped, blanks == std::string::npos ? typed.size() : blanks);
    EXPECT_EQ(s.length, r.taken);
    ASSERT_EQ(s.kind, r.number ? Scan::number : Scan::refused);
    if (!r.number)
        return;
    double value = 0;
    std::string item = typed.substr(s.skipped, s.length);
    ASSERT_TRUE(convert(&item[0], item.size(), value));
    if (r.nan_bits != 0)
        EXPECT_EQ(bits(value), r.nan_bits) << value;
    else
        EXPECT_EQ(bits(value), bits(r.value)) << value << " is not " << r.value;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Rule, testing::Values(
    Row{"3", true, 3, 1},
    Row{" \t\n\v\f\r-2.5", true, -2.5, 4},
    Row{"+.5", true, 0.5, 3},
    Row{"5.", true, 5, 2},
    Row{"1.e5", true, 1e5, 4},
    Row{"1E-3", true, 1e-3, 4},
    Row{"0x1p3", true, 8, 5},
    Row{"0X1.8P1", true, 3, 7},
    Row{"0x1e5", true, 485, 5},  // after 0x, e is a digit
    Row{"-0x.8", true, -0.5, 5},
    // Every hex letter, in both cases.
    Row{"0xABCDEF", true, 0xabcdef, 8}, Row{"0xabcdef", true, 0xabcdef, 8},
    Row{"0xA", true, 10, 3}, Row{"0xa", true, 10, 3}, Row{"0xF", true, 15, 3},
    Row{"0xf", true, 15, 3},
    // An item that only begins a number is refused, all of it taken.
    Row{"1e", false, 0, 2}, Row{"1e+", false, 0, 3}, Row{"1e-", false, 0, 3},
    Row{"0x", false, 0, 2}, Row{"0x.", false, 0, 3}, Row{"0x1p", false, 0, 4},
    Row{"0x1p+", false, 0, 5}, Row{".", false, 0, 1}, Row{"+", false, 0, 1},
    Row{"-", false, 0, 1}, Row{"+.", false, 0, 2}, Row{"-0x", false, 0, 3},
    Row{"1e x", false, 0, 2},
    // The item ends at the first byte that cannot continue it; that byte stays unread.
    Row{"1e5x", true, 1e5, 3},
    Row{"1e5.5", true, 1e5, 3},
    Row{"00x1", true, 0, 2},
    Row{"2-3-4", true, 2, 1},
    Row{"3,5", true, 3, 1},
    Row{".e1", false, 0, 1},
    Row{"0x.p1", false, 0, 3},
    Row{"x", false, 0, 0},
    Row{"", false, 0, 0},
    Row{" \n ", false, 0, 0},
    // Infinities and not-a-numbers, in either case; every nan is one quiet NaN with its sign.
    Row{"inf", true, INFINITY, 3}, Row{"-INF", true, -INFINITY, 4},
    Row{"infinity", true, INFINITY, 8}, Row{"InFiNiTyx", true, INFINITY, 8},
    Row{"infx", true, INFINITY, 3},
    Row{"infin", false, 0, 5}, Row{"infinit", false, 0, 7}, Row{"in", false, 0, 2},
    Row{"i", false, 0, 1}, Row{"n", false, 0, 1}, Row{"na", false, 0, 2},
    // Cut short before the end of the input, by a blank or a byte that cannot go on.
    Row{"infinx", false, 0, 5}, Row{"in 1", false, 0, 2}, Row{"n 1", false, 0, 1},
    Row{"nx", false, 0, 1},
    Row{"nan", true, 0, 3, quiet_nan}, Row{"-NaN", true, 0, 4, negative_quiet_nan},
    Row{"+nan", true, 0, 4, quiet_nan}, Row{"nanx", true, 0, 3, quiet_nan},
    Row{"nan()", true, 0, 5, quiet_nan}, Row{"nan(a_1)", true, 0, 8, quiet_nan},
    Row{"nan(7)x", true, 0, 6, quiet_nan}, Row{"-nan(0x7ff)", true, 0, 11, negative_quiet_nan},
    Row{"nan(-1)", false, 0, 4}, Row{"nan(", false, 0, 4}, Row{"nan(1", false, 0, 5},
    // The ends of the ranges inside nan( ): digits, letters in both cases and _, and the
    // bytes just beside them.
    Row{"nan(0)", true, 0, 6, quiet_nan}, Row{"nan(9)", true, 0, 6, quiet_nan},
    Row{"nan(A)", true, 0, 6, quiet_nan}, Row{"nan(Z)", true, 0, 6, quiet_nan},
    Row{"nan(a)", true, 0, 6, quiet_nan}, Row{"nan(z)", true, 0, 6, quiet_nan},
    Row{"nan(_)", true, 0, 6, quiet_nan},
    Row{"nan(/)", false, 0, 4}, Row{"nan(:)", false, 0, 4}, Row{"nan(@)", false, 0, 4},
    Row{"nan([)", false, 0, 4}, Row{"nan(`)", false, 0, 4}, Row{"nan({)", false, 0, 4},
    // Out of range: infinite, or zero.
    Row{"1e400", true, INFINITY, 5}, Row{"-1e400", true, -INFINITY, 6},
    Row{"1e-400", true, 0, 6}, Row{"-1e-400", true, -0.0, 7},
    // A negative value that rounds to zero keeps its sign in every form: the bits are
    // compared, so -0 is not 0.
    Row{"-0x1p-1075", true, -0.0, 10}, Row{"-0x1p-1076", true, -0.0, 10},
    Row{"-0x0.8p-1074", true, -0.0, 12}, Row{"-0x1p-1080", true, -0.0, 10},
    Row{"0x1p-1075", true, 0, 9}, Row{"+0x1p-1075", true, 0, 10},
    Row{"-0", true, -0.0, 2}, Row{"+0", true, 0, 2}, Row{"-0x0", true, -0.0, 4},
    // Each form with each sign.
    Row{"+7", true, 7, 2}, Row{"-7", true, -7, 2}, Row{"+0x1p1", true, 2, 6},
    Row{"-0x1p1", true, -2, 6}, Row{"+inf", true, INFINITY, 4},
    Row{"-infinity", true, -INFINITY, 9}));
// clang-format on

// Before the input ends, an item that more bytes could extend needs them; one that no
// byte could extend, or that a byte already ends, does not.
struct Partial {
    const char* typed;
    Scan::Kind kind;
    size_t length;
};

void PrintTo(const Partial& p, std::ostream* os) {
    *os << '"' << p.typed << '"';
}

class RuleBeforeTheEnd : public testing::TestWithParam<Partial> {};

TEST_P(RuleBeforeTheEnd, AsksForMoreOnlyWhereMoreCouldExtendTheItem) {
    const std::string typed = GetParam().typed;
    const Scan s = scan(typed.data(), typed.size(), false);
    EXPECT_EQ(s.kind, GetParam().kind);
    EXPECT_EQ(s.length, GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RuleBeforeTheEnd,
    testing::Values(Partial{"", Scan::more, 0}, Partial{"  ", Scan::more, 0},
                    Partial{"2", Scan::more, 1}, Partial{"1e", Scan::more, 2},
                    Partial{"inf", Scan::more, 3}, Partial{"nan", Scan::more, 3},
                    Partial{"nan(x", Scan::more, 5}, Partial{"infinity", Scan::number, 8},
                    Partial{"nan()", Scan::number, 5}, Partial{"2 ", Scan::number, 1},
                    Partial{"1e ", Scan::refused, 2}, Partial{"x", Scan::refused, 0}));

// The correctly rounded double of a decimal string, subnormals included, from MPFR.
double correctly_rounded(const char* text) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t v;
    mpfr_init2(v, 53);
    const int inexact = mpfr_strtofr(v, text, nullptr, 10, MPFR_RNDN);
    mpfr_subnormalize(v, inexact, MPFR_RNDN);
    const double d = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return d;
}

class HardDecimal : public testing::TestWithParam<const char*> {};

TEST_P(HardDecimal, IsRoundedCorrectly) {
    const std::string text = GetParam();
    const Scan s = scan(text.data(), text.size(), true);
    ASSERT_EQ(s.kind, Scan::number);
    ASSERT_EQ(s.length, text.size());
    double value = 0;
    std::string item = text;
    ASSERT_TRUE(convert(&item[0], item.size(), value));
    const double expected = correctly_rounded(text.c_str());
    EXPECT_EQ(bits(value), bits(expected)) << std::hexfloat << value << " is not " << expected;
}

// The same strings are in areas/program.txt's "same" rows, so that every build must read them
// alike.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, HardDecimal, testing::Values(
    // Misread by MinGW-w64's scanf.
    "1e126", "7205759403792793199999e-5",
    "0.999999999999999944488848768742172978818416595458984374",
    // Halfway between two doubles: to the even one, and just above or below it.
    "9007199254740993", "9007199254740993.00000000000000000000000000001",
    "9007199254740992.99999999999999999999999999999",
    "0.999999999999999944488848768742172978818416595458984375",
    "1.00000000000000011102230246251565404236316680908203125",
    "1.00000000000000011102230246251565404236316680908203124999999999999999999999999999",
    // Long strings: 0.1 exactly, and hundreds of digits.
    "0.1000000000000000055511151231257827021181583404541015625",
    "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803"
    "48253421170679821480865132823066470938446095505822317253594081284811174502841027019385"
    "21105559644622948954930381964428810975665933446128475648233786783165271201909145648566"
    "92346034861045432664821339360726024914127372458700660631558817488152092096282925409171",
    "1e23", "8.41e21", "2.2250738585072011e-308", "2.2250738585072012e-308",
    // The smallest subnormal and the boundaries around it and below it.
    "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
    "7.4109846876186982e-324", "1e-324",
    // The largest double, and just past it.
    "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
    "179769313486231580793728971405301e276"));
// clang-format on

}  // namespace
