// The rule by which the console reads a number: the C standard's "%lf" input item over
// bytes, with no I/O and no state, then the conversion of a whole item. Used by the
// console's own sources and by the tests; the programs see only console.h.
#pragma once

#include <cstddef>

namespace console {
namespace number {

// The white space that "%lf" skips before a number: blank, tab, line end, vertical tab,
// form feed and carriage return.
inline bool space(unsigned char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// What the bytes at hand say of the next number.
struct Scan {
    enum Kind {
        number,   // the item is a whole number of `length` bytes
        refused,  // the item of `length` bytes (perhaps none) only begins a number, or
                  // nothing there begins one: a matching failure
        more,     // all `length` bytes may still be one item: more input is needed
    };
    Kind kind;
    std::size_t skipped;  // white space before the item
    std::size_t length;   // the item's bytes, after the white space
};

// Skips white space, then takes the input item: the longest run of bytes that is a
// number, or the beginning of one, in the forms of strtod's subject sequence in the C
// locale. An optional sign, then decimal digits with an optional point and exponent
// (e, an optional sign, digits); or 0x and hex digits with an optional point and p
// exponent; or inf or infinity; or nan, or nan( letters, digits and _ ). Letters in either
// case. `at_end` says that no byte follows these `size`: "more" is then never the answer.
// White space up to the end, or nothing at all, is a refusal of an empty item at the end.
Scan scan(const char* bytes, std::size_t size, bool at_end);

// The value of a whole item of `size` bytes, as scan() found it (a whole number): every
// nan form gives the one quiet NaN with the sign typed, everything else std::strtod's
// value (infinite or zero where out of range). strtod reads a copy that ends in a zero
// byte, put in item[size] for the time it takes, so the item must have room for one byte
// more. False where strtod does not take the item whole, which no C library does for a
// whole item.
bool convert(char* item, std::size_t size, double& value);

}  // namespace number
}  // namespace console
