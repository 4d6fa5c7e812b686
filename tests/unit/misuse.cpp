// A program that uses the console as the programs do, with at most one misuse chosen by
// the build (tests/CMakeLists.txt): each misuse must stop the build, and the program with
// none must build, so that what stops it is the misuse.
#include "console.h"
#if defined(INTERNAL_HEADER)
#include INTERNAL_HEADER
#endif

static const console::Answer the_a{"'a'"};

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
#else
    if (a == 0.0)
        return console::fail_value(the_a, "must not be %s", "zero");
    return console::finish();
#endif
}
