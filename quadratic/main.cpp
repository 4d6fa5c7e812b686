// vornask-quadratic: reads the coefficients a, b and c of a*x^2 + b*x + c = 0 and prints
// its two solutions by the quadratic formula, each within a few units in the last place of
// a double of the exact solution.
//
// The first solution takes the plus sign before the square root and the second the minus
// sign; they are not ordered by size. A negative discriminant gives two complex conjugate
// solutions, printed as re+imi. A coefficient that is not finite is refused, and so is an
// 'a' of zero: the equation is then not quadratic, and the formula would divide by zero.
#include <cmath>
#include <cstdio>

#include "console.h"
#include "solve.h"

// The coefficients, as the messages name them.
static const console::Answer the_a{"'a'"}, the_b{"'b'"}, the_c{"'c'"};

int main() {
    console::begin("vornask-quadratic");
    double a = 0.0, b = 0.0, c = 0.0;

    console::prompt("Enter the value of 'a': ");
    if (!console::read_number(a, the_a))
        return console::fail_number();
    console::prompt("Enter the value of 'b': ");
    if (!console::read_number(b, the_b))
        return console::fail_number();
    console::prompt("Enter the value of 'c': ");
    if (!console::read_number(c, the_c))
        return console::fail_number();

    // Only finite coefficients make an equation; the first that is not is named.
    if (!std::isfinite(a))
        return console::fail_value(the_a, "must be a finite number");
    if (!std::isfinite(b))
        return console::fail_value(the_b, "must be a finite number");
    if (!std::isfinite(c))
        return console::fail_value(the_c, "must be a finite number");
    if (a == 0.0)
        return console::fail_value(the_a, "must not be zero in a quadratic equation");

    const quadratic::Solutions x = quadratic::solve(a, b, c);
    if (x.real) {
        console::print("First solution: %lf\n", x.first);
        console::print("Second solution: %lf\n", x.second);
    } else {
        console::print("First solution: %f%+fi\n", x.re, x.im);
        console::print("Second solution: %f%+fi\n", x.re, -x.im);
    }
    return console::finish();
}
