// A table row for a piped dialogue: the bytes typed in, and everything expected back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

struct Dialogue {
    const char* name;
    std::string input;
    std::string out;  // all of standard output
    std::string err;  // all of standard error
    int status;
    std::vector<std::string> args = {};  // command-line arguments after the program name
};

inline std::string dialogue_name(const testing::TestParamInfo<Dialogue>& info) {
    return info.param.name;
}

inline void PrintTo(const Dialogue& d, std::ostream* os) {
    *os << d.name;
}

inline void expect_dialogue(const std::string& program, const Dialogue& d) {
    harness::Options options;
    options.args = d.args;
    const harness::Result r = harness::run(program, d.input, options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, d.out);
    EXPECT_EQ(r.err, d.err);
    EXPECT_EQ(r.status, d.status);
}
