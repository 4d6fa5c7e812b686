// The areas as a plain C program would do them, for the benchmark: scanf("%lf") and
// printf, no checks.
#include <cstdio>

int main() {
    double length = 0, width = 0, diameter = 0;
    std::printf("Enter the length of the rectangle: ");
    std::fflush(stdout);
    if (std::scanf("%lf", &length) != 1)
        return 1;
    std::printf("Enter the width of the rectangle: ");
    std::fflush(stdout);
    if (std::scanf("%lf", &width) != 1)
        return 1;
    std::printf("The area of the rectangle is %f\n", length * width);
    std::printf("Enter the diameter of a circle: ");
    std::fflush(stdout);
    if (std::scanf("%lf", &diameter) != 1)
        return 1;
    const double radius = diameter / 2.0;
    std::printf("The area of the circle is %lf\n", (3.14159 * radius) * radius);
    return 0;
}
