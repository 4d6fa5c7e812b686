// The cyclic exchange as a plain C program would do it, for the benchmark: scanf and
// printf, no checks.
#include <cstdio>

int main() {
    char c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0;
    std::printf("Enter 5 characters: ");
    std::fflush(stdout);
    if (std::scanf("%c%c%c%c%c", &c1, &c2, &c3, &c4, &c5) != 5)
        return 1;
    std::printf("After cyclic exchange:\n");
    std::printf("%c%c%c%c%c\n", c2, c3, c4, c5, c1);
    return 0;
}
