// The two solutions of a*x^2 + b*x + c = 0 by the quadratic formula, computed so that
// each one is right to within a few units in its last place for every finite a != 0, b
// and c, while ordinary equations print as the formula as written prints them. Where the
// coefficients need no scaling and b*b and 4*a*c do not nearly cancel, the discriminant,
// the parts of a complex pair and the solution whose numerator does not cancel are the
// formula's own bits; the other solution, computed as 2c over that numerator, may differ
// from the formula's in its last bit, which shows in six decimals only next to a tie.
//
// The formula as written goes wrong in three ways, and each is mended here:
// - Range: b*b or 4*a*c overflows or underflows although the solutions are ordinary
//   numbers. Outside the range where that cannot happen, the equation is scaled by
//   powers of two, which is exact: the unknown is written as x = 2^k * y and the whole
//   equation divided by 2^top, which brings b*b and 4*a*c near 1; the solutions are
//   scaled back at the end. Where nothing leaves the range, every step gives the
//   formula's own bits times a power of two.
// - Cancellation in -b +- sqrt(d): the solution whose numerator cancels is computed as
//   2c divided by the other numerator (the product of the solutions is c/a).
// - Cancellation in b*b - 4*a*c, for nearly coinciding solutions: the exact rounding
//   errors of both products (from Dekker's product, not a runtime fma) are added back, so
//   that the discriminant is right, sign and all, even where it is tiny beside b*b.
#pragma once

#include <algorithm>
#include <cmath>

namespace quadratic {

struct Solutions {
    bool real;      // two real solutions, or else a complex conjugate pair
    double first;   // real: the solution with + before the square root
    double second;  // real: the solution with - before the square root
    double re;      // complex: the real part of both
    double im;      // complex: the imaginary part of the first; the second has -im
};

// Whether v is zero or between 2^-400 and 2^400, where the squares and products of the
// formula stay far from overflow and underflow.
inline bool moderate(double v) {
    const double m = std::fabs(v);
    return m == 0.0 || (m > 0x1p-400 && m < 0x1p400);
}

// v * 2^e, exact unless the result leaves the range of a double.
inline double scaled(double v, int e) {
    return e == 0 ? v : std::scalbn(v, e);
}

// The exponent of v as ilogb gives it, floor(log2(|v|)), for finite v != 0. It comes from
// frexp, which gives |v| as m * 2^e with m in [0.5, 1), so the exponent is e - 1, for
// subnormal values too; the solver asks only for exponents of non-zero values. frexp is
// in the C library itself, where ilogb needs the math library.
inline int exponent(double v) {
    int e = 0;
    std::frexp(v, &e);
    return e - 1;
}

// x / y * 2^e, rounded once wherever the result is a normal number, even where x / y
// itself would overflow or underflow. For finite x and y != 0.
inline double quotient(double x, double y, int e) {
    if (x == 0.0)
        return x / y;
    const int ex = exponent(x), ey = exponent(y);
    return std::scalbn(std::scalbn(x, -ex) / std::scalbn(y, -ey), ex - ey + e);
}

// The rounding error of the product x*y that rounded to p: x*y - p, exactly, by Dekker's
// product with Veltkamp's split, so that it is the same on every machine (a C runtime's
// fma need not be exact; MinGW-w64's is not). Each of x and y is split into two halves of
// at most 26 bits (by 2^27 + 1), whose four products are exact and sum to x*y. That holds
// with every operation rounded on its own to a double, as the build sets it, and where
// nothing overflows or underflows: here x and y lie between 2^-402 and 2^402 or are zero,
// so the split stays below 2^430 and every partial product above 2^-910.
inline double product_error(double x, double y, double p) {
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double tx = splitter * x, ty = splitter * y;
    const double xh = tx - (tx - x), xl = x - xh;
    const double yh = ty - (ty - y), yl = y - yh;
    return ((xh * yh - p) + xh * yl + xl * yh) + xl * yl;
}

// The discriminant b*b - 4*a*c of coefficients scaled near 1: as written, unless the two
// products cancel so far that their difference keeps less than a third of their sum.
inline double discriminant(double a, double b, double c) {
    const double p = b * b;  // correctly rounded, as pow(b, 2.0) gives it
    const double q = (4.0 * a) * c;
    const double d = p - q;
    if (!(q > 0.0 && 3.0 * std::fabs(d) < p + q))
        return d;
    // Here q/2 <= p <= 2q, so p - q is exact, and b*b - 4*a*c == (p - q) + (ep - eq) with
    // the products' exact rounding errors. Summed so, the result is within two units in its
    // last place, however small beside b*b.
    const double ep = product_error(b, b, p);
    const double eq = product_error(4.0 * a, c, q);
    return d + (ep - eq);
}

// The solutions of a*x^2 + b*x + c = 0 for finite a != 0, b and c: the first with + before
// the square root of the discriminant, the second with -. Real or complex follows the
// sign of the exact discriminant. A solution beyond the range of a double is infinite,
// and one below it a zero of its own sign.
inline Solutions solve(double a, double b, double c) {
    // x = 2^k * y, and the equation divided by 2^top. Coefficients between 2^-400 and
    // 2^400 (or zero) keep every step in range as they are.
    int k = 0, top = 0;
    if (!(moderate(a) && moderate(b) && moderate(c))) {
        const int ea = exponent(a);
        const int eb = b != 0.0 ? exponent(b) : 0;
        const int ec = c != 0.0 ? exponent(c) : 0;

        // Where b*b outweighs 4*a*c by more than 2^1800, no scaling brings a, b and c into
        // range at once; but then the solutions are -b/a and -c/b to far more digits than
        // a double holds.
        if (b != 0.0 && c != 0.0 && 2 * eb - ea - ec > 1800) {
            const double large = quotient(-b, a, 0), small = quotient(-c, b, 0);
            return b > 0.0 ? Solutions{true, small, large, 0.0, 0.0}
                           : Solutions{true, large, small, 0.0, 0.0};
        }

        // k balances a against c (against b where c is zero), and top brings the largest
        // of the scaled coefficients near 1.
        if (c != 0.0)
            k = (ec - ea) / 2;
        else if (b != 0.0)
            k = eb - ea;
        top = ea + 2 * k;
        if (b != 0.0)
            top = std::max(top, eb + k);
        if (c != 0.0)
            top = std::max(top, ec);
    }
    const double sa = scaled(a, 2 * k - top);
    const double sb = scaled(b, k - top);
    const double sc = scaled(c, -top);

    const double d = discriminant(sa, sb, sc);
    if (d < 0.0) {
        // The real part straight from a and b, which stays right where b scaled to nothing;
        // with no scaling, a is near 1. Adding 0.0 turns a real part of -0 into +0 and
        // changes no other value.
        const double re = (k == 0 && top == 0 ? (-b) / (2.0 * a) : quotient(-b, a, -1)) + 0.0;
        const double im = scaled(std::sqrt(-d) / (2.0 * sa), k);
        return {false, 0.0, 0.0, re, im};
    }
    const double root = std::sqrt(d);
    const double twice = 2.0 * sa;
    // With b or c zero nothing cancels (or what cancels is exactly zero), and the formula
    // keeps the signs of zero solutions as they are.
    if (b == 0.0 || c == 0.0)
        return {true, scaled((-sb + root) / twice, k), scaled((-sb - root) / twice, k), 0.0, 0.0};
    // The numerator that does not cancel; the other solution is 2c over it.
    const double n = -sb - std::copysign(root, b);
    const double large = scaled(n / twice, k);
    const double small = scaled((2.0 * sc) / n, k);
    return b > 0.0 ? Solutions{true, small, large, 0.0, 0.0}
                   : Solutions{true, large, small, 0.0, 0.0};
}

}  // namespace quadratic
