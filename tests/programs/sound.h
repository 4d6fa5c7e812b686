// What holds for every run of a program, whatever its input, and the random bytes that
// the robustness tests feed it: for the checks of every program and those of one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "harness.h"
#include "under_test.h"

namespace sound {

// The generated inputs a robustness test runs a program on.
constexpr int runs = 300;

// Every run must end by itself, with status 0 or 1, with standard error empty exactly
// when the status is 0, and with standard output starting with the first prompt; a
// failure shows the run whole.
inline void expect_sound(const under_test::Program& p, const harness::Result& r) {
    SCOPED_TRACE(harness::report(r));
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.status == 0 || r.status == 1);
    ASSERT_EQ(r.out.compare(0, p.first_prompt.size(), p.first_prompt), 0);
    if (r.status == 0) {
        EXPECT_EQ(r.err, "");
        if (p.result_lines >= 0) {
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), p.result_lines);
        }
        EXPECT_EQ(r.out.back(), '\n');
    } else {
        // One line: "program: message".
        ASSERT_EQ(r.err.rfind(p.name + ": ", 0), 0u);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        EXPECT_EQ(r.err.back(), '\n');
        // Printable ASCII only: no byte of the input reaches the terminal as it is.
        const auto raw = std::find_if(r.err.begin(), r.err.end() - 1,
                                      [](unsigned char ch) { return ch < 0x20 || ch >= 0x7f; });
        EXPECT_EQ(raw, r.err.end() - 1);
    }
}

// Bytes of every value. One in four is drawn from the bytes most likely to upset a reader
// (line ends, blanks, zero bytes, the top byte), so that short inputs meet them too.
// Raw mt19937 output is the same on every platform; the standard distributions are not.
inline std::string random_bytes(std::mt19937& rng, size_t size) {
    static const char awkward[] = {'\n', '\r', ' ', '\t', '\0', '\xff'};
    std::string s(size, '\0');
    for (char& ch : s)
        ch = rng() % 4 == 0 ? awkward[rng() % sizeof awkward] : static_cast<char>(rng() & 0xff);
    return s;
}

}  // namespace sound
