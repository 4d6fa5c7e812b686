// vornask-areas: reads the length and the width of a rectangle and prints its area, then
// reads the diameter of a circle and prints its area.
//
// Values are used as they come, zero and negative ones included; the rectangle's area is
// printed before the circle is asked for. The circle uses 3.14159 for pi, so that a
// diameter of 10 gives 78.539750.
#include <cmath>
#include <cstdio>

#include "console.h"

// An area as printed: a not-a-number (from inf times 0, or an answer of nan) always as
// "nan", since its sign means nothing and differs from one processor to the next.
static double as_printed(double area) {
    return std::isnan(area) ? std::fabs(area) : area;
}

// The answers, as the messages name them.
static const console::Answer the_length{"the length"}, the_width{"the width"},
    the_diameter{"the diameter"};

int main() {
    console::begin("vornask-areas");
    double length = 0.0, width = 0.0, diameter = 0.0, radius = 0.0;

    console::prompt("Enter the length of the rectangle: ");
    if (!console::read_number(length, the_length))
        return console::fail_number();
    console::prompt("Enter the width of the rectangle: ");
    if (!console::read_number(width, the_width))
        return console::fail_number();
    console::print("The area of the rectangle is %f\n", as_printed(length * width));

    console::prompt("Enter the diameter of a circle: ");
    if (!console::read_number(diameter, the_diameter))
        return console::fail_number();
    radius = diameter / 2.0;
    console::print("The area of the circle is %lf\n", as_printed((3.14159 * radius) * radius));
    return console::finish();
}
