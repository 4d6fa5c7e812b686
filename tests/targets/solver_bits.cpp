// Prints the bits of the quadratic solver's answers for a fixed set of equations, one line
// an equation: the coefficients a, b and c, then every field of the result, each as the 16
// hex digits of its double. Every machine must print the very same lines, so that a
// solver whose last bit depends on the machine, its compiler flags or its C library
// (a runtime fma that is not exact, arithmetic kept in wider registers) shows at once.
//
// The equations are made with integer arithmetic alone, and every double is put together
// from its bits, so that each machine makes the same ones. Families: the whole exponent
// range, zero and signed zero b and c, subnormals, nearly double roots made from close
// integer roots, Fibonacci and Kahan's hard cases, and coefficients at the solver's
// scaling thresholds.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "quadratic/solve.h"

namespace {

using u64 = std::uint64_t;

// SplitMix64: the same sequence from the same seed on every machine.
class Bits {
   public:
    explicit Bits(u64 seed) : state_(seed) {}
    u64 next() {
        u64 z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    // A whole number from 0 to n - 1 (n > 0).
    u64 below(u64 n) {
        return next() % n;
    }

   private:
    u64 state_;
};

double from_bits(u64 bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

u64 to_bits(double v) {
    u64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

constexpr u64 sign_bit = u64{1} << 63;
constexpr u64 mantissa_mask = (u64{1} << 52) - 1;

// The double with the given sign, biased exponent field (0 to 2046) and mantissa field.
double make(bool negative, u64 field, u64 mantissa) {
    return from_bits((negative ? sign_bit : 0) | (field << 52) | (mantissa & mantissa_mask));
}

// A finite double with a random sign and mantissa and a biased exponent field in
// [lo, hi]; field 0 gives subnormals (and, rarely, a zero).
double any(Bits& r, u64 lo, u64 hi) {
    const u64 field = lo + r.below(hi - lo + 1);
    const bool negative = r.next() & 1;
    return make(negative, field, r.next());
}

// A whole number below 2^53, exactly as a double: the conversion of such an integer is
// exact on every machine.
double whole(u64 n) {
    return static_cast<double>(static_cast<std::int64_t>(n));
}

// v times 2^e for a normal v whose result stays normal: the exponent field moved.
double times_power_of_two(double v, int e) {
    if (v == 0.0)
        return v;
    const u64 bits = to_bits(v);
    const u64 field = (bits >> 52) & 0x7ff;
    return from_bits((bits & ~(u64{0x7ff} << 52)) | ((field + static_cast<u64>(e)) << 52));
}

// v moved by `steps` units in its last place (towards larger magnitude when positive).
double ulps_away(double v, int steps) {
    return from_bits(to_bits(v) + static_cast<u64>(static_cast<std::int64_t>(steps)));
}

// A non-zero double where a zero a would be: the solver does not take one.
double nonzero(double a) {
    return a == 0.0 ? make(false, 0, 1) : a;
}

void hex(char* out, double v) {
    static const char digits[] = "0123456789abcdef";
    u64 bits = to_bits(v);
    for (int i = 15; i >= 0; --i, bits >>= 4)
        out[i] = digits[bits & 0xf];
}

u64 equations = 0;

// One line: the bits of a, b and c, of first, second, re and im, then "r" for real
// solutions or "c" for a complex pair.
void print(double a, double b, double c) {
    a = nonzero(a);
    const quadratic::Solutions s = quadratic::solve(a, b, c);
    const double fields[] = {a, b, c, s.first, s.second, s.re, s.im};
    char line[7 * 17 + 3];
    char* at = line;
    for (double v : fields) {
        hex(at, v);
        at[16] = ' ';
        at += 17;
    }
    *at++ = s.real ? 'r' : 'c';
    *at++ = '\n';
    std::fwrite(line, 1, static_cast<size_t>(at - line), stdout);
    ++equations;
}

// Prints the equation of three coefficients drawn by `draw`, in the order a, b, c (the
// order in which a call's arguments are worked out differs between compilers).
template <typename Draw>
void each_of_three(Bits& r, Draw draw) {
    const double a = draw(r);
    const double b = draw(r);
    print(a, b, draw(r));
}

// Every coefficient anywhere in the range of a double, subnormals included.
void whole_range(Bits& r, int n) {
    for (int i = 0; i < n; ++i)
        each_of_three(r, [](Bits& bits) { return any(bits, 0, 2046); });
}

// b and c zero, of either sign, beside a and each other anywhere in the range.
void zeros(Bits& r, int n) {
    for (int i = 0; i < n; ++i) {
        const double a = any(r, 0, 2046);
        const double zero = make(r.next() & 1, 0, 0);
        const double other = any(r, 0, 2046);
        const double another_zero = make(r.next() & 1, 0, 0);
        switch (r.below(3)) {
            case 0:
                print(a, zero, other);
                break;
            case 1:
                print(a, other, zero);
                break;
            default:
                print(a, zero, another_zero);
                break;
        }
    }
}

// Subnormal coefficients, and coefficients just above them.
void subnormals(Bits& r, int n) {
    for (int i = 0; i < n; ++i) {
        const u64 top = r.below(2) ? 0 : 60;
        const u64 b_top = top + r.below(2) * 1000;
        const double a = any(r, 0, top);
        const double b = any(r, 0, b_top);
        print(a, b, any(r, 0, top));
    }
}

// a (x - p)(x - q) and a ((x - p)^2 + 1) for close whole roots p and q: b*b and 4ac cancel
// to a few units in their last places, and the sign of the rest decides real or complex.
// The whole equation is then moved by a power of two.
void nearly_double_roots(Bits& r, int n) {
    for (int i = 0; i < n; ++i) {
        const u64 k = 1 + r.below(7);
        const u64 p = (u64{1} << 20) + r.below(u64{1} << 24);
        const u64 q = p + 1 + r.below(3);
        double a = whole(k), b, c;
        if (r.below(2)) {
            b = -whole(k * (p + q));
            c = whole(k * p * q);
        } else {
            b = -whole(2 * k * p);
            c = whole(k * (p * p + 1));
        }
        if (r.next() & 1)
            a = -a, b = -b, c = -c;
        const int e = static_cast<int>(r.below(1201)) - 600;
        print(times_power_of_two(a, e), times_power_of_two(b, e), times_power_of_two(c, e));
    }
}

// F(n+1) x^2 - 2 F(n) x + F(n-1): the discriminant is 4 (-1)^n, the smallest a whole b*b
// - 4ac can be (Cassini's identity). Kahan's hard case and close relatives of it beside
// them; each moved by a few units in its last places and by a power of two.
void hard_cases(Bits& r, int n) {
    static const double kahan[][3] = {
        {94906265.625, -189812534.0, 94906268.375},
        {94906266.375, -189812534.75, 94906268.375},
        {94906267.0, -189812534.0, 94906267.0},
        {10.27, -2 * 29.61, 85.35},
        {1.0, -4.0, 3.9999999},
    };
    u64 fib[80] = {0, 1};
    for (int i = 2; i < 80; ++i)
        fib[i] = fib[i - 1] + fib[i - 2];  // F(79) < 2^53
    for (int i = 0; i < n; ++i) {
        double a, b, c;
        if (r.below(4) == 0) {
            const double* k = kahan[r.below(5)];
            a = k[0], b = k[1], c = k[2];
        } else {
            const u64 m = 2 + r.below(77);
            a = whole(fib[m + 1]), b = -2 * whole(fib[m]), c = whole(fib[m - 1]);
        }
        if (i % 3 != 0) {
            a = ulps_away(a, static_cast<int>(r.below(5)) - 2);
            b = ulps_away(b, static_cast<int>(r.below(5)) - 2);
            c = ulps_away(c, static_cast<int>(r.below(5)) - 2);
        }
        if (r.next() & 1)
            a = -a, b = -b, c = -c;
        const int e = static_cast<int>(r.below(1501)) - 750;
        print(times_power_of_two(a, e), times_power_of_two(b, e), times_power_of_two(c, e));
    }
}

// Coefficients a few units in their last place from 2^400 and 2^-400, where the solver
// starts to scale, and pairs whose exponents differ by about 1800, where it gives up
// scaling for -b/a and -c/b.
void thresholds(Bits& r, int n) {
    const double edges[] = {make(false, 1023 + 400, 0), make(false, 1023 - 400, 0)};
    auto near_edge = [&]() {
        const double edge = edges[r.below(2)];
        const double v = ulps_away(edge, static_cast<int>(r.below(9)) - 4);
        const double w = r.below(4) == 0 ? any(r, 1023 - 399, 1023 + 399) : v;
        return (r.next() & 1) ? -w : w;
    };
    for (int i = 0; i < n; ++i) {
        if (r.below(3) == 0) {
            // 2 eb - ea - ec near 1800, all three exponents in range.
            const int eb = 900 + static_cast<int>(r.below(100));
            const int ea = static_cast<int>(r.below(200)) - 1000 + 40;
            const int ec = 2 * eb - ea - 1800 + static_cast<int>(r.below(9)) - 4;
            if (ec < -1022 || ec > 1023)
                continue;
            const double a = any(r, static_cast<u64>(ea + 1023), static_cast<u64>(ea + 1023));
            const double b = any(r, static_cast<u64>(eb + 1023), static_cast<u64>(eb + 1023));
            print(a, b, any(r, static_cast<u64>(ec + 1023), static_cast<u64>(ec + 1023)));
        } else {
            each_of_three(r, [&](Bits&) { return near_edge(); });
        }
    }
}

}  // namespace

int main() {
    Bits r(20261222);
    whole_range(r, 30000);
    zeros(r, 10000);
    subnormals(r, 10000);
    nearly_double_roots(r, 30000);
    hard_cases(r, 15000);
    thresholds(r, 15000);
    std::fprintf(stderr, "%llu equations\n", static_cast<unsigned long long>(equations));
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
