// The number rule: which bytes make the input item of a "%lf" read, and its value.
#include "number.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace console {
namespace number {
namespace {

// The bytes of one item, looked at one by one; reading past the end is "ran out", which
// means more input could still extend the item.
class Item {
   public:
    Item(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    // The byte at `position` in lower case, or -1 past the end.
    int at(std::size_t position) const {
        if (position >= size_)
            return -1;
        const unsigned char ch = static_cast<unsigned char>(bytes_[position]);
        return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch;
    }

   private:
    const char* bytes_;
    std::size_t size_;
};

bool digit(int ch) {
    return ch >= '0' && ch <= '9';
}

bool hex_digit(int ch) {
    return digit(ch) || (ch >= 'a' && ch <= 'f');
}

// How far the item goes, and what it is there.
struct Extent {
    std::size_t length;
    bool whole;    // the item is a number
    bool ran_out;  // it reached the end of the bytes, where more could extend it
};

// The keyword `word` from `p` on: all of it, or as much as matches.
Extent keyword(const Item& item, std::size_t p, const char* word, bool whole_before) {
    for (std::size_t k = 0; word[k] != '\0'; ++k, ++p) {
        const int ch = item.at(p);
        if (ch == -1)
            return {p, k == 0 && whole_before, true};
        if (ch != word[k])
            return {p, k == 0 && whole_before, false};
    }
    return {p, true, false};
}

// An exponent from `p` on, after a mantissa that is whole: `mark` (e or p), an optional
// sign, digits. Without the mark the mantissa stands alone.
Extent exponent(const Item& item, std::size_t p, int mark) {
    const int first = item.at(p);
    if (first == -1)
        return {p, true, true};
    if (first != mark)
        return {p, true, false};
    ++p;
    if (item.at(p) == '+' || item.at(p) == '-')
        ++p;
    const std::size_t digits_from = p;
    while (digit(item.at(p)))
        ++p;
    return {p, p > digits_from, item.at(p) == -1};
}

// Digits (hex digits where `hex`), with an optional point among them, then the exponent.
Extent mantissa(const Item& item, std::size_t p, bool hex) {
    auto is_digit = [hex](int ch) { return hex ? hex_digit(ch) : digit(ch); };
    std::size_t digits = 0;
    for (; is_digit(item.at(p)); ++p)
        ++digits;
    if (item.at(p) == '.') {
        ++p;
        for (; is_digit(item.at(p)); ++p)
            ++digits;
    }
    if (item.at(p) == -1)
        return {p, digits > 0, true};
    if (digits == 0)
        return {p, false, false};
    return exponent(item, p, hex ? 'p' : 'e');
}

Extent take(const Item& item) {
    std::size_t p = 0;
    if (item.at(p) == '+' || item.at(p) == '-')
        ++p;
    const int first = item.at(p);
    if (first == -1)
        return {p, false, true};
    if (first == 'i') {
        const Extent inf = keyword(item, p, "inf", false);
        if (!inf.whole || inf.ran_out)
            return inf;
        return keyword(item, inf.length, "inity", true);
    }
    if (first == 'n') {
        const Extent nan = keyword(item, p, "nan", false);
        if (!nan.whole || nan.ran_out)
            return nan;
        p = nan.length;
        const int open = item.at(p);
        if (open == -1)
            return {p, true, true};
        if (open != '(')
            return {p, true, false};
        for (++p;; ++p) {
            const int ch = item.at(p);
            if (ch == -1)
                return {p, false, true};
            if (ch == ')')
                return {p + 1, true, false};
            if (!(digit(ch) || (ch >= 'a' && ch <= 'z') || ch == '_'))
                return {p, false, false};
        }
    }
    if (first == '0') {
        const int second = item.at(p + 1);
        if (second == -1)
            return {p + 1, true, true};
        if (second == 'x')
            return mantissa(item, p + 2, true);
    }
    if (digit(first) || first == '.')
        return mantissa(item, p, false);
    return {p, false, false};
}

}  // namespace

Scan scan(const char* bytes, std::size_t size, bool at_end) {
    std::size_t skipped = 0;
    while (skipped < size && space(static_cast<unsigned char>(bytes[skipped])))
        ++skipped;
    const Extent e = take(Item(bytes + skipped, size - skipped));
    if (e.ran_out && !at_end)
        return {Scan::more, skipped, e.length};
    return {e.whole ? Scan::number : Scan::refused, skipped, e.length};
}

bool convert(char* item, std::size_t size, double& value) {
    const bool negative = size > 0 && item[0] == '-';
    const std::size_t sign = size > 0 && (item[0] == '-' || item[0] == '+') ? 1 : 0;
    if (size > sign && (item[sign] == 'n' || item[sign] == 'N')) {
        // The quiet NaN of IEEE 754 binary64, payload-free, with the sign typed: C libraries
        // give NaNs of their own bits (a payload, no sign, or even a signalling NaN).
        const std::uint64_t bits = (negative ? std::uint64_t{1} << 63 : 0) | 0x7ff8000000000000u;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    // strtod reads the digits alone and the sign goes on afterwards: rounding to nearest
    // is symmetric, so the value is the same, and no C library can drop the sign of a
    // value that rounds to zero (musl does for hexadecimal ones).
    const char after = item[size];
    item[size] = '\0';
    char* end = nullptr;
    const double magnitude = std::strtod(item + sign, &end);
    item[size] = after;
    value = negative ? -magnitude : magnitude;
    return end == item + size;
}

}  // namespace number
}  // namespace console
