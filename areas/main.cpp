// vornask-areas: reads the length and the width of a rectangle and prints its area, then
// reads the diameter of a circle and prints its area.
//
// Values are used as they come, zero and negative ones included; the rectangle's area is
// printed before the circle is asked for. The circle uses 3.14159 for pi, so that a
// diameter of 10 gives 78.539750.
#include <cmath>
#include <cstdio>

#include "common/console.h"

// An area as printed: a not-a-number (from inf times 0, or an answer of nan) always as
// "nan", since its sign means nothing and differs from one processor to the next.
static double shown(double area) {
    return std::isnan(area) ? std::fabs(area) : area;
}

int main() {
    const char* const program = "vornask-areas";
    double length = 0.0, width = 0.0, diameter = 0.0, radius = 0.0;

    console::prompt("Enter the length of the rectangle: ");
    if (!console::read_number(length, "the length"))
        return console::fail_number(program);
    console::prompt("Enter the width of the rectangle: ");
    if (!console::read_number(width, "the width"))
        return console::fail_number(program);
    console::print("The area of the rectangle is %f\n", shown(length * width));

    console::prompt("Enter the diameter of a circle: ");
    if (!console::read_number(diameter, "the diameter"))
        return console::fail_number(program);
    radius = diameter / 2.0;
    console::print("The area of the circle is %lf\n", shown((3.14159 * radius) * radius));
    return console::finish(program);
}
