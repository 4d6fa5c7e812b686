// A libFuzzer target for the console's number rule. For every byte string s, with r the
// bytes of s after its white space:
// - the item is a prefix of r;
// - an item the rule accepts is what strtod takes of r, to the byte, with the same value
//   (NaNs compared as NaNs, with their sign);
// - of an item it refuses, strtod takes fewer bytes, or the item is empty;
// - a refused item that is not empty can still become a number: it is whole after one
//   of "1", ")", "f", "y", "n", "nf", "an", "ty", "ity", "nity";
// - the item followed by the next byte of r, if there is one, is not the beginning of a
//   number.
// The rule sees an exact-size heap block, so that a read past its end is caught.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/number.h"

namespace {

using console::number::Scan;

Scan scan_exactly(const std::string& bytes, bool at_end) {
    const std::unique_ptr<char[]> block(new char[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return console::number::scan(block.get(), bytes.size(), at_end);
}

bool same(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void check(bool property) {
    if (!property)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string s(reinterpret_cast<const char*>(data), size);
    const Scan scan = scan_exactly(s, true);
    check(scan.kind != Scan::more);
    std::size_t blanks = 0;
    while (blanks < size && console::number::space(data[blanks]))
        ++blanks;
    check(scan.skipped == blanks);
    const std::string r = s.substr(blanks);
    check(scan.length <= r.size());
    std::string item = r.substr(0, scan.length);

    // strtod on a NUL-terminated copy of r: it stops at the first zero byte, as a C string.
    char* end = nullptr;
    const double expected = std::strtod(r.c_str(), &end);
    const std::size_t taken = static_cast<std::size_t>(end - r.c_str());
    if (scan.kind == Scan::number) {
        check(taken == scan.length);
        double value = 0;
        std::string copy = item;
        check(console::number::convert(&copy[0], copy.size(), value));
        check(same(value, expected));
    } else {
        check(item.empty() || taken < scan.length);
        if (!item.empty()) {
            bool can_become = false;
            for (const char* more : {"1", ")", "f", "y", "n", "nf", "an", "ty", "ity", "nity"}) {
                const std::string longer = item + more;
                const Scan s2 = scan_exactly(longer, true);
                can_become = can_become || (s2.kind == Scan::number && s2.length == longer.size());
            }
            check(can_become);
        }
    }
    if (scan.length < r.size()) {
        const Scan next = scan_exactly(r.substr(0, scan.length + 1), false);
        check(next.length == scan.length && next.kind != Scan::more);
    }
    return 0;
}
