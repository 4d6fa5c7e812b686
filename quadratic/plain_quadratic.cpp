// The quadratic formula as a plain C program would do it, for the benchmark: scanf("%lf"),
// pow, sqrt and printf, no checks.
#include <cmath>
#include <cstdio>

int main() {
    double a = 0, b = 0, c = 0;
    std::printf("Enter the value of 'a': ");
    std::fflush(stdout);
    if (std::scanf("%lf", &a) != 1)
        return 1;
    std::printf("Enter the value of 'b': ");
    std::fflush(stdout);
    if (std::scanf("%lf", &b) != 1)
        return 1;
    std::printf("Enter the value of 'c': ");
    std::fflush(stdout);
    if (std::scanf("%lf", &c) != 1)
        return 1;
    const double discriminant = std::pow(b, 2.0) - (4.0 * a) * c;
    std::printf("First solution: %lf\n", (-b + std::sqrt(discriminant)) / (2.0 * a));
    std::printf("Second solution: %lf\n", (-b - std::sqrt(discriminant)) / (2.0 * a));
    return 0;
}
