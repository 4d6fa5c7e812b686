// The quadratic solver, called directly: equations whose solutions are known exactly,
// generated equations across the whole range of a double checked against the exact
// solutions (computed with MPFR at a precision where nothing is lost), and ordinary
// equations, which must print as the formula as written prints them.
#include "quadratic/solve.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using quadratic::Solutions;
using quadratic::solve;

std::string format(const char* pattern, ...) {
    va_list args, again;
    va_start(args, pattern);
    va_copy(again, args);
    std::string s(static_cast<size_t>(std::vsnprintf(nullptr, 0, pattern, args)), '\0');
    va_end(args);
    std::vsnprintf(&s[0], s.size() + 1, pattern, again);
    va_end(again);
    return s;
}

// The two result lines as the program prints them.
std::string printed(const Solutions& s) {
    if (s.real)
        return format("%lf\n%lf\n", s.first, s.second);
    return format("%f%+fi\n%f%+fi\n", s.re, s.im, s.re, -s.im);
}

// Equal as doubles, the sign of a zero included.
testing::AssertionResult same(double expected, double actual) {
    if (expected == actual && std::signbit(expected) == std::signbit(actual))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << format("expected %a, got %a", expected, actual);
}

struct Exact {
    const char* name;
    double a, b, c;
    bool real;
    double first, second;  // real: the solutions; complex: the real and imaginary part
};

void PrintTo(const Exact& e, std::ostream* os) {
    *os << e.name;
}

class ExactSolutions : public testing::TestWithParam<Exact> {};

TEST_P(ExactSolutions, AreFoundExactly) {
    const Exact& e = GetParam();
    const Solutions s = solve(e.a, e.b, e.c);
    ASSERT_EQ(s.real, e.real);
    if (e.real) {
        EXPECT_TRUE(same(e.first, s.first)) << "first solution";
        EXPECT_TRUE(same(e.second, s.second)) << "second solution";
    } else {
        EXPECT_TRUE(same(e.first, s.re)) << "real part";
        EXPECT_TRUE(same(e.second, s.im)) << "imaginary part";
    }
}

const double R = 67108867.0;  // 2^26 + 3: R*R needs 53 bits, (2R+1)^2 more than 53

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ExactSolutions, testing::Values(
    Exact{"integers", 1, -3, 2, true, 2, 1},
    Exact{"order_follows_the_sign_before_the_root", -1, 3, -2, true, 1, 2},
    Exact{"double_root", 1, 2, 1, true, -1, -1},
    Exact{"signed_zeros", 1, 0, 0, true, 0.0, -0.0},
    Exact{"signed_zeros_negative_a", -1, 0, 0, true, -0.0, 0.0},
    Exact{"negative_zero_b", 1, -0.0, 0, true, 0.0, 0.0},
    Exact{"zero_c_positive_b", 2, 6, 0, true, 0.0, -3},
    Exact{"zero_c_negative_b", 2, -6, 0, true, 3, 0.0},
    // b*b overflows; nothing else does.
    Exact{"zero_c_huge_b", 1, 0x1p1000, 0, true, 0.0, -0x1p1000},
    // 4ac underflows.
    Exact{"zero_b_tiny_coefficients", 0x1p-1000, 0, -0x1p-998, true, 2, -2},
    // Roots 3*2^500 and -2^500 of 2^-1000 * (x - 3*2^500) * (x + 2^500).
    Exact{"huge_roots_of_tiny_a", 0x1p-1000, -0x1p-499, -3, true, 0x3p500, -0x1p500},
    // Roots -2^-1000 and -2^1000: b*b and 4ac are 2^2000 apart.
    Exact{"roots_2_to_the_2000_apart", 0x1p-500, 0x1p500, 0x1p-500, true, -0x1p-1000, -0x1p1000},
    // The large root is beyond the range of a double, the small one is not.
    Exact{"root_beyond_the_range", 0x1p-600, 0x1p600, 1, true, -0x1p-600, -INFINITY},
    // The small root is below the range of a double, and keeps its sign.
    Exact{"root_below_the_range", 1, 0x1p600, 0x1p-600, true, -0.0, -0x1p600},
    // Roots R + 1 and R: b*b is not a double, and the plain difference b*b - 4c is off.
    Exact{"nearly_coinciding_roots", 1, -(2 * R + 1), R * R + R, true, R + 1, R},
    Exact{"nearly_coinciding_roots_negative_a", -1, 2 * R + 1, -(R * R + R), true, R, R + 1},
    // A complex pair: re +- im*i.
    Exact{"complex", 4, 4, 5, false, -0.5, 1},
    Exact{"complex_zero_real_part", 1, 0, 1, false, 0.0, 1},
    Exact{"complex_negative_a", -4, -4, -5, false, -0.5, -1},
    Exact{"complex_huge_coefficients", 0x1p1002, 0x1p1002, 0x5p1000, false, -0.5, 1},
    Exact{"complex_tiny_coefficients", 0x1p-1000, 0, 0x1p-1000, false, 0.0, 1},
    // Roots (R-2) +- i of 3x^2 - 6(R-2)x + 3((R-2)^2 + 1): the exact discriminant is -36,
    // far below the rounding of b*b and 4ac.
    Exact{"complex_nearly_coinciding", 3, -6 * (R - 2), 3 * ((R - 2) * (R - 2) + 1), false, R - 2,
          1},
    // The same equations moved by powers of two to the edges where the solver starts to
    // scale: every coefficient between 2^-400 and 2^400 (solved as it is, the products'
    // errors from the split of coefficients up to 2^400), or one of them just outside.
    Exact{"nearly_coinciding_roots_just_below_2_to_the_400", 0x1p347, -(2 * R + 1) * 0x1p347,
          (R * R + R) * 0x1p347, true, R + 1, R},
    Exact{"nearly_coinciding_roots_just_above_2_to_the_400", 0x1p348, -(2 * R + 1) * 0x1p348,
          (R * R + R) * 0x1p348, true, R + 1, R},
    Exact{"nearly_coinciding_roots_just_above_2_to_the_minus_400", 0x1p-399, -(2 * R + 1) * 0x1p-399,
          (R * R + R) * 0x1p-399, true, R + 1, R},
    Exact{"nearly_coinciding_roots_just_below_2_to_the_minus_400", 0x1p-400, -(2 * R + 1) * 0x1p-400,
          (R * R + R) * 0x1p-400, true, R + 1, R},
    Exact{"complex_nearly_coinciding_just_below_2_to_the_400", 0x3p344, -6 * (R - 2) * 0x1p344,
          3 * ((R - 2) * (R - 2) + 1) * 0x1p344, false, R - 2, 1},
    Exact{"complex_nearly_coinciding_just_above_2_to_the_minus_400", 0x3p-400,
          -6 * (R - 2) * 0x1p-400, 3 * ((R - 2) * (R - 2) + 1) * 0x1p-400, false, R - 2, 1}),
    [](const testing::TestParamInfo<Exact>& info) { return std::string(info.param.name); });
// clang-format on

// The exact solutions of the equation with the given double coefficients, from MPFR at a
// precision that holds b*b - 4ac exactly and loses nothing that shows to the cancellation
// in -b +- sqrt(d): the plain formula, done without rounding that matters.
class Exactly {
   public:
    Exactly(double a, double b, double c) {
        for (mpfr_t* v : {&a_, &b_, &c_, &d_, &x1_, &x2_, &t_})
            mpfr_init2(*v, precision);
        mpfr_set_d(a_, a, MPFR_RNDN);
        mpfr_set_d(b_, b, MPFR_RNDN);
        mpfr_set_d(c_, c, MPFR_RNDN);
        mpfr_mul(d_, b_, b_, MPFR_RNDN);
        mpfr_mul(t_, a_, c_, MPFR_RNDN);
        mpfr_mul_ui(t_, t_, 4, MPFR_RNDN);
        mpfr_sub(d_, d_, t_, MPFR_RNDN);
        real = mpfr_sgn(d_) >= 0;
        mpfr_abs(t_, d_, MPFR_RNDN);
        mpfr_sqrt(t_, t_, MPFR_RNDN);
        mpfr_neg(x1_, b_, MPFR_RNDN);  // -b, then over 2a
        if (real) {
            mpfr_add(x2_, x1_, t_, MPFR_RNDN);
            mpfr_sub(x1_, x1_, t_, MPFR_RNDN);
            mpfr_swap(x1_, x2_);  // x1 = -b + sqrt(d), x2 = -b - sqrt(d)
        } else {
            mpfr_set(x2_, t_, MPFR_RNDN);  // x1 = -b, x2 = sqrt(-d)
        }
        mpfr_mul_ui(t_, a_, 2, MPFR_RNDN);
        mpfr_div(x1_, x1_, t_, MPFR_RNDN);
        mpfr_div(x2_, x2_, t_, MPFR_RNDN);
        if (!real && mpfr_zero_p(x1_))
            mpfr_set_zero(x1_, 1);  // a zero real part is +0, as printed
    }
    ~Exactly() {
        for (mpfr_t* v : {&a_, &b_, &c_, &d_, &x1_, &x2_, &t_})
            mpfr_clear(*v);
    }
    Exactly(const Exactly&) = delete;
    Exactly& operator=(const Exactly&) = delete;

    bool real;
    // real: the first and the second solution; complex: the real and imaginary part
    const mpfr_t& first() const {
        return x1_;
    }
    const mpfr_t& second() const {
        return x2_;
    }

   private:
    // The exponents of a double span 2^-1074 to 2^1024: b*b - 4ac is exact in 4400 bits,
    // and -b +- sqrt(d) cancels at most that far.
    static constexpr mpfr_prec_t precision = 4800;
    mpfr_t a_, b_, c_, d_, x1_, x2_, t_;
};

// How many units in the last place of the exact value a double may be off.
constexpr int tolerance = 4;

// Checks `got` against the exact `x`: a few ulps of it, infinite where x is beyond the
// range of a double, and, wherever every value within the tolerance prints alike, printed
// exactly as x rounds to six decimals.
testing::AssertionResult close(const mpfr_t& x, double got) {
    mpfr_t lo, hi;
    mpfr_inits2(64, lo, hi, static_cast<mpfr_ptr>(nullptr));
    const double nearest = mpfr_get_d(x, MPFR_RNDN);
    testing::AssertionResult result = testing::AssertionSuccess();
    if (mpfr_zero_p(x)) {
        // An exact zero, with the sign that the formula's own operations give it.
        if (got != 0.0 || std::signbit(got) != (mpfr_signbit(x) != 0))
            result = testing::AssertionFailure() << format("expected %a, got %a", nearest, got);
    } else if (std::isinf(nearest)) {
        if (got != nearest)
            result = testing::AssertionFailure() << format("expected %f, got %a", nearest, got);
    } else {
        // One ulp of x, in the normal range or the subnormal one.
        const long e = std::max(mpfr_get_exp(x) - 1, -1022L) - 52;
        mpfr_set_si_2exp(lo, -tolerance, e, MPFR_RNDN);
        mpfr_add(lo, lo, x, MPFR_RNDN);
        mpfr_set_si_2exp(hi, tolerance, e, MPFR_RNDN);
        mpfr_add(hi, hi, x, MPFR_RNDN);
        if (std::isnan(got) || mpfr_cmp_d(lo, got) > 0 || mpfr_cmp_d(hi, got) < 0) {
            result = testing::AssertionFailure() << format("expected %a, got %a", nearest, got);
        } else {
            char low[400], high[400];
            mpfr_snprintf(low, sizeof low, "%.6RNf", lo);
            mpfr_snprintf(high, sizeof high, "%.6RNf", hi);
            if (std::string(low) == high && format("%f", got) != low)
                result = testing::AssertionFailure()
                         << "expected " << low << ", got " << format("%f", got);
        }
    }
    mpfr_clears(lo, hi, static_cast<mpfr_ptr>(nullptr));
    return result;
}

void expect_exact(double a, double b, double c) {
    SCOPED_TRACE(format("a = %a, b = %a, c = %a", a, b, c));
    const Exactly x(a, b, c);
    const Solutions s = solve(a, b, c);
    ASSERT_EQ(s.real, x.real) << "real or complex";
    if (s.real) {
        EXPECT_TRUE(close(x.first(), s.first)) << "first solution";
        EXPECT_TRUE(close(x.second(), s.second)) << "second solution";
    } else {
        EXPECT_TRUE(close(x.first(), s.re)) << "real part";
        EXPECT_TRUE(close(x.second(), s.im)) << "imaginary part";
    }
}

struct Checked {
    const char* name;
    double a, b, c;
};

void PrintTo(const Checked& c, std::ostream* os) {
    *os << c.name;
}

class CheckedEquations : public testing::TestWithParam<Checked> {};

TEST_P(CheckedEquations, AreSolvedToAFewUlps) {
    expect_exact(GetParam().a, GetParam().b, GetParam().c);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CheckedEquations, testing::Values(
    // A complex pair with a tiny imaginary part, of coefficients just above 2^-500.
    Checked{"tiny_complex_pair", -0x1.1244fd7d07e62p-499, -0x1.c704e6f3aefdfp-497,
            -0x1.797183658e1bep-496},
    Checked{"complex_pair_at_the_top_of_the_range", 1e308, 1e308, 1e308},
    // A zero c: the solutions are a zero and -b/a, here beyond the range.
    Checked{"zero_c_solution_beyond_the_range", 4e-324, 1e308, 0},
    Checked{"zero_c_far_apart", -2.7e179, 1.1e-120, 0},
    // A complex pair whose imaginary part needs the exact rounding error of b*b and 4ac:
    // +-275495.332483, which an fma that is not exact gets wrong in the fourth decimal.
    Checked{"complex_pair_of_nearly_cancelling_products", -8.464893240430904e-18,
            -0.00026762683623820767, -2115328611.9656494}),
    [](const testing::TestParamInfo<Checked>& info) { return std::string(info.param.name); });
// clang-format on

// Raw mt19937_64 output is the same on every platform; the standard distributions are not.
class Coefficients {
   public:
    explicit Coefficients(unsigned seed) : rng_(seed) {}
    // A finite double with a random sign and mantissa and a binary exponent in [lo, hi].
    double any(int lo, int hi) {
        const double mantissa = 1.0 + static_cast<double>(rng_() >> 12) * 0x1p-52;
        const double v = std::scalbn(mantissa, lo + static_cast<int>(rng_() % (hi - lo + 1)));
        return rng_() % 2 ? -v : v;
    }
    // The same, or zero one time in eight.
    double any_or_zero(int lo, int hi) {
        return rng_() % 8 == 0 ? 0.0 : any(lo, hi);
    }
    int exponent(int lo, int hi) {
        return lo + static_cast<int>(rng_() % (hi - lo + 1));
    }

   private:
    std::mt19937_64 rng_;
};

constexpr int generated = 4000;

// Each coefficient anywhere in the range of a double, subnormals included: mostly
// equations whose solutions lie far apart, many of them beyond the range or below it.
TEST(GeneratedEquations, AnywhereInTheRange) {
    Coefficients gen(1);
    for (int i = 0; i < generated; ++i)
        expect_exact(gen.any(-1074, 1023), gen.any_or_zero(-1074, 1023),
                     gen.any_or_zero(-1074, 1023));
}

// Coefficients whose products b*b and 4ac are of one size, at any scale: real and complex
// solutions alike, where the formula as written overflows or underflows.
TEST(GeneratedEquations, ProductsOfOneSize) {
    Coefficients gen(2);
    for (int i = 0; i < generated; ++i) {
        const int ea = gen.exponent(-1074, 1023), ec = gen.exponent(-1074, 1023);
        const int eb = (ea + ec) / 2 + gen.exponent(-3, 3);
        expect_exact(gen.any(ea, ea), gen.any(eb, eb), gen.any(ec, ec));
    }
}

// Nearly coinciding solutions r and r*(1 + t) for a small t: the exact discriminant is
// tiny beside b*b, and its sign decides between two close real solutions and a complex
// pair with a tiny imaginary part. a and r have binary exponents in the given ranges.
void expect_nearly_coinciding(unsigned seed, int a_lo, int a_hi, int r_lo, int r_hi) {
    Coefficients gen(seed);
    for (int i = 0; i < generated; ++i) {
        const double a = gen.any(a_lo, a_hi);
        const double r = gen.any(r_lo, r_hi);
        const double s = r * (1.0 + std::fabs(gen.any(-60, -20)));
        expect_exact(a, -a * (r + s), a * r * s);
    }
}

TEST(GeneratedEquations, NearlyCoincidingSolutions) {
    expect_nearly_coinciding(3, -200, 200, -400, 400);
}

// All three coefficients just above 2^-500, where the products are normal numbers but
// their rounding errors are not: the equation must still be scaled to be solved.
TEST(GeneratedEquations, NearlyCoincidingSolutionsOfTinyCoefficients) {
    expect_nearly_coinciding(7, -498, -490, -3, 3);
}

// What the program printed with the formula as written: the discriminant as
// pow(b, 2) - (4a)c, and a complex pair where it is negative.
std::string formula(double a, double b, double c) {
    const double d = std::pow(b, 2.0) - (4.0 * a) * c;
    if (d < 0.0) {
        const double re = (-b) / (2.0 * a) + 0.0, im = std::sqrt(-d) / (2.0 * a);
        return format("%f%+fi\n%f%+fi\n", re, im, re, -im);
    }
    return format("%lf\n%lf\n", (-b + std::sqrt(d)) / (2.0 * a), (-b - std::sqrt(d)) / (2.0 * a));
}

// Whether v lies so near a seven-decimal tie that rounding errors of a few ulps of the
// larger of v and b/a (the formula's own, in the solution whose numerator cancels) may
// carry it to either side.
bool near_a_tie(double v, double scale) {
    const double w = 8.0 * std::ldexp(DBL_EPSILON, std::ilogb(std::max(std::fabs(v), scale)));
    return format("%f", v - w) != format("%f", v + w);
}

bool formula_near_a_tie(double a, double b, double c) {
    const double d = std::pow(b, 2.0) - (4.0 * a) * c, scale = std::fabs(b / a);
    if (d < 0.0)
        return near_a_tie((-b) / (2.0 * a), scale) || near_a_tie(std::sqrt(-d) / (2.0 * a), scale);
    return near_a_tie((-b + std::sqrt(d)) / (2.0 * a), scale) ||
           near_a_tie((-b - std::sqrt(d)) / (2.0 * a), scale);
}

// Ordinary equations print exactly as before, but where a solution lies so near a tie that
// only the more exact computation rounds it right. Runs `rows` equations from `next` and
// checks that nearly all of them were compared, so that the table cannot go hollow.
template <typename Equation>
void expect_as_before(int rows, Equation next) {
    int compared = 0;
    for (int i = 0; i < rows; ++i) {
        double a, b, c;
        next(a, b, c);
        if (a == 0.0 || formula_near_a_tie(a, b, c))
            continue;
        ++compared;
        EXPECT_EQ(printed(solve(a, b, c)), formula(a, b, c))
            << format("a = %.17g, b = %.17g, c = %.17g", a, b, c);
    }
    EXPECT_GT(compared, rows * 98 / 100) << "equations left out as near a tie";
}

// A whole number from lo to hi.
double uniform(std::mt19937_64& rng, long long lo, long long hi) {
    return static_cast<double>(
        lo + static_cast<long long>(rng() % static_cast<unsigned long long>(hi - lo + 1)));
}

// Read from decimal text with the given number of decimals, as the program reads it.
double decimal(std::mt19937_64& rng, long long lo, long long hi, int decimals) {
    const double v = uniform(rng, lo, hi) / std::pow(10.0, decimals);
    return std::strtod(format("%.*f", decimals, v).c_str(), nullptr);
}

TEST(OrdinaryEquations, IntegerCoefficientsPrintAsBefore) {
    std::mt19937_64 rng(4);
    expect_as_before(20000, [&](double& a, double& b, double& c) {
        a = uniform(rng, -1000, 1000), b = uniform(rng, -1000, 1000), c = uniform(rng, -1000, 1000);
    });
}

TEST(OrdinaryEquations, TwoDecimalCoefficientsPrintAsBefore) {
    std::mt19937_64 rng(5);
    expect_as_before(20000, [&](double& a, double& b, double& c) {
        a = decimal(rng, -99999, 99999, 2), b = decimal(rng, -99999, 99999, 2),
        c = decimal(rng, -99999, 99999, 2);
    });
}

// b up to ten million, a at least 1 in size: the formula's solutions are still right to six
// decimals, nearly always.
TEST(OrdinaryEquations, OneDecimalLargeBPrintsAsBefore) {
    std::mt19937_64 rng(6);
    expect_as_before(20000, [&](double& a, double& b, double& c) {
        a = decimal(rng, 10, 1000, 1) * (rng() % 2 ? 1 : -1);
        b = decimal(rng, -100000000, 100000000, 1), c = decimal(rng, -100000, 100000, 1);
    });
}

}  // namespace

// The solver's exponent is ilogb's for every finite non-zero value: at the ends of the
// normal and subnormal ranges, on both sides of powers of two, and of either sign.
TEST(Exponent, IsIlogbForEveryNonZeroValue) {
    const double values[] = {1.0,
                             0.75,
                             std::nextafter(1.0, 0.0),
                             std::nextafter(2.0, 0.0),
                             3.0,
                             DBL_MAX,
                             DBL_MIN,
                             std::nextafter(DBL_MIN, 0.0),
                             0x1p-1074,
                             0x1.8p-1073,
                             0x1p-1040,
                             0x1.fffffp-1030,
                             0x1p400,
                             0x1p-400};
    for (const double v : values)
        for (const double s : {v, -v})
            EXPECT_EQ(quadratic::exponent(s), std::ilogb(s)) << std::hexfloat << s;
}
