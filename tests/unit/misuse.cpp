// A program that uses the console as the programs do, with at most one misuse chosen by
// the build (tests/CMakeLists.txt), of the console or one that a warning stops: each
// misuse must stop the build, and the program with none must build, so that what stops it
// is the misuse.
#include "console.h"
#if defined(INTERNAL_HEADER)
#include INTERNAL_HEADER
#endif

static const console::Answer the_a{"'a'"};

#if defined(UNUSED_PARAMETER)
static int twice(int n, int unused) {
    return 2 * n;
}
#endif

int main() {
    console::begin("vornask-misuse");
    double a = 0.0;
    if (!console::read_number(a, the_a))
        return console::fail_number();
#if defined(ANSWER_BY_NAME)
    // The answer named by its text, as a handle that no read was for.
    return console::fail_value("'a'", "must be a finite number");
#elif defined(FORMAT_MISMATCH)
    return console::fail_input("the input ended after %d of 5 characters", "two");
#elif defined(UNUSED_VARIABLE)
    int unused = 0;
    return console::finish();
#elif defined(UNUSED_PARAMETER)
    return twice(console::finish(), 0);
#elif defined(VARIABLE_LENGTH_ARRAY)
    char cells[static_cast<int>(a) + 1];
    cells[0] = 0;
    return console::finish() + cells[0];
#else
    if (a == 0.0)
        return console::fail_value(the_a, "must not be %s", "zero");
    return console::finish();
#endif
}
