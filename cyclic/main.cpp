// vornask-cyclic: reads five characters and prints them moved one place to the left,
// the first one going to the end (a cyclic exchange).
//
// A character is one byte exactly as the input delivers it: blanks, tabs, line ends,
// zero bytes and each byte of a multi-byte character are cells like any other. Exactly
// five bytes are taken; where the input is a file, whatever follows them stays there for
// the next reader.
#include "console.h"

int main() {
    console::begin("vornask-cyclic");
    char c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, hold = 0;

    console::prompt("Enter 5 characters: ");
    char* const cells[] = {&c1, &c2, &c3, &c4, &c5};
    for (int got = 0; got < 5; ++got) {
        if (!console::read_byte(*cells[got]))
            return console::fail_input("the input ended after %d of 5 characters", got);
    }

    hold = c1;
    c1 = c2;
    c2 = c3;
    c3 = c4;
    c4 = c5;
    c5 = hold;

    console::print("After cyclic exchange:\n");
    console::print("%c%c%c%c%c\n", c1, c2, c3, c4, c5);
    return console::finish();
}
