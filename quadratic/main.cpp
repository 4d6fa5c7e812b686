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

#include "common/console.h"
#include "quadratic/solve.h"

int main() {
    const char* const program = "vornask-quadratic";
    double a = 0.0, b = 0.0, c = 0.0;

    console::prompt("Enter the value of 'a': ");
    if (!console::read_number(a, "'a'"))
        return console::fail_number(program);
    console::prompt("Enter the value of 'b': ");
    if (!console::read_number(b, "'b'"))
        return console::fail_number(program);
    console::prompt("Enter the value of 'c': ");
    if (!console::read_number(c, "'c'"))
        return console::fail_number(program);

    // Only finite coefficients make an equation; the first that is not is named.
    if (!std::isfinite(a))
        return console::fail_value(program, "'a'", "must be a finite number");
    if (!std::isfinite(b))
        return console::fail_value(program, "'b'", "must be a finite number");
    if (!std::isfinite(c))
        return console::fail_value(program, "'c'", "must be a finite number");
    if (a == 0.0)
        return console::fail_value(program, "'a'", "must not be zero in a quadratic equation");

    const quadratic::Solutions x = quadratic::solve(a, b, c);
    if (x.real) {
        console::print("First solution: %lf\n", x.first);
        console::print("Second solution: %lf\n", x.second);
    } else {
        console::print("First solution: %f%+fi\n", x.re, x.im);
        console::print("Second solution: %f%+fi\n", x.re, -x.im);
    }
    return console::finish(program);
}
