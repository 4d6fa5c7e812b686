// vornask-quadratic: reads the coefficients a, b and c of a*x^2 + b*x + c = 0 and prints
// its two solutions by the quadratic formula.
//
// The first solution takes the plus sign before the square root and the second the minus
// sign; they are not ordered by size. A negative discriminant gives two complex conjugate
// solutions, printed as re+imi. An 'a' of zero is refused: the equation is then not
// quadratic, and the formula would divide by zero.
#include <cmath>
#include <cstdio>

#include "common/console.h"

int main() {
    const char* const program = "vornask-quadratic";
    double a = 0.0, b = 0.0, c = 0.0, discriminant = 0.0;

    console::prompt("Enter the value of 'a': ");
    if (std::scanf("%lf", &a) != 1)
        return console::fail_read(program, "expected a number for 'a'");
    console::prompt("Enter the value of 'b': ");
    if (std::scanf("%lf", &b) != 1)
        return console::fail_read(program, "expected a number for 'b'");
    console::prompt("Enter the value of 'c': ");
    if (std::scanf("%lf", &c) != 1)
        return console::fail_read(program, "expected a number for 'c'");

    if (a == 0.0)
        return console::fail(program, "'a' must not be zero in a quadratic equation");

    discriminant = std::pow(b, 2.0) - (4.0 * a) * c;
    if (discriminant < 0.0) {
        // Adding 0.0 turns a real part of -0 into +0 and changes no other value.
        const double re = (-b) / (2.0 * a) + 0.0;
        const double im = std::sqrt(-discriminant) / (2.0 * a);
        std::printf("First solution: %f%+fi\n", re, im);
        std::printf("Second solution: %f%+fi\n", re, -im);
    } else {
        std::printf("First solution: %lf\n", (-b + std::sqrt(discriminant)) / (2.0 * a));
        std::printf("Second solution: %lf\n", (-b - std::sqrt(discriminant)) / (2.0 * a));
    }
    return console::finish(program);
}
