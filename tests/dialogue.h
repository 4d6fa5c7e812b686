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

// Answers typed at their prompts, once over pipes, as when another program drives the
// dialogue, where each prompt must still come before the program waits and the output
// must be exactly `over_pipes`, and once on a terminal, where the screen must show exactly
// `on_terminal`. A prompt that does not come fails by time-out.
inline void expect_conversation(const std::string& program, const std::vector<harness::Step>& steps,
                                const std::string& on_terminal, const std::string& over_pipes) {
    const harness::Screen pipes = harness::converse(program, steps, harness::Console::pipes);
    EXPECT_FALSE(pipes.timed_out);
    EXPECT_EQ(pipes.shown, over_pipes);
    EXPECT_EQ(pipes.status, 0);
    if (!harness::terminal_available())
        GTEST_SKIP() << "this system cannot open a pseudo-terminal, so the dialogue was tried "
                        "over pipes only";
    const harness::Screen terminal = harness::converse(program, steps, harness::Console::terminal);
    EXPECT_FALSE(terminal.timed_out);
    EXPECT_EQ(terminal.shown, on_terminal);
    EXPECT_EQ(terminal.status, 0);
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
