// The one row of the tables that run a program: its input, the command around it, and
// all it must give back. play() runs a row as its user meets it, and VORNASK_RUN_TABLE
// names a table's test, whose rows are its INSTANTIATE_TEST_SUITE_P's values; a new row
// is one line of such a table. The console table's cases on a pseudo-terminal
// (NAME/screens.txt) are rows too, which tests/programs/terminal_screens_test.cpp plays.
// Where the input is typed at the prompts, on a terminal or over pipes, `out` is all that
// the screen shows, standard error included.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"

namespace rows {

// How the input reaches the program.
struct Input {
    enum class Kind {
        bytes,        // on a pipe, where `pauses` splits it into reads of their own
        file,         // a regular file, read from `offset`
        nonblocking,  // a non-blocking pipe that holds it all before the start
        terminal,     // `steps` typed at the prompts on a pseudo-terminal
        pipes,        // `steps` typed at the prompts over pipes, with no echo
    };
    Kind kind = Kind::bytes;
    std::string bytes;
    std::vector<size_t> pauses = {};
    long offset = 0;
    std::vector<harness::Step> steps = {};
};

inline Input bytes(const std::string& all) {
    return {Input::Kind::bytes, all};
}
// The pieces one after another, each in a read of its own: the next one is written only
// once the program has read all before it and waits for more.
inline Input pieces(std::initializer_list<std::string> each) {
    Input input;
    for (const std::string& piece : each) {
        if (!input.bytes.empty())
            input.pauses.push_back(input.bytes.size());
        input.bytes += piece;
    }
    return input;
}
inline Input file(const std::string& all, long offset = 0) {
    return {Input::Kind::file, all, {}, offset};
}
inline Input nonblocking(const std::string& all) {
    return {Input::Kind::nonblocking, all};
}
inline Input typed(const std::vector<harness::Step>& steps) {
    return {Input::Kind::terminal, "", {}, 0, steps};
}
inline Input typed_over_pipes(const std::vector<harness::Step>& steps) {
    return {Input::Kind::pipes, "", {}, 0, steps};
}

// The command around the program: a shell script, in which "$0" is the program, and
// the arguments after it.
struct Around {
    std::string script;
    std::vector<std::string> args = {};
};
// The program, then `reader` on the same input.
inline Around followed_by(const std::string& reader) {
    return {"\"$0\"; " + reader};
}
// The program, with the output of `writer` as its input.
inline Around fed_by(const std::string& writer) {
    return {writer + " | \"$0\""};
}
inline Around in_shell(const std::string& script) {
    return {script};
}
inline Around with_args(const std::vector<std::string>& args) {
    return {"", args};
}

struct Run {
    std::string name;
    const std::string* program;
    Input input;
    std::string out;  // all of standard output; for a typed input, all the screen shows
    std::string err;  // all of standard error; for a typed input, empty (it is on the screen)
    int status;
    Around around = {};
    harness::Stdout to = harness::Stdout::pipe;  // standard output (on a terminal: or /dev/full)
};

inline void PrintTo(const Run& r, std::ostream* os) {
    *os << r.name;
}

inline std::string name(const testing::TestParamInfo<Run>& info) {
    return info.param.name;
}

// The reason the row cannot run for the programs under test, or an empty string.
inline std::string cannot_run(const Run& r) {
    if (r.input.kind == Input::Kind::nonblocking)
        return harness::nonblocking_reads();
    if (r.input.kind == Input::Kind::terminal)
        return harness::terminal_screens();
    return "";
}

inline void play(const Run& r) {
    const std::string why = cannot_run(r);
    if (!why.empty())
        GTEST_SKIP() << why;
    std::string program = *r.program;
    std::vector<std::string> args = r.around.args;
    if (!r.around.script.empty()) {
        program = "/bin/sh";
        args.insert(args.begin(), {"-c", r.around.script, *r.program});
    }
    if (r.input.kind == Input::Kind::terminal || r.input.kind == Input::Kind::pipes) {
        ASSERT_EQ(r.err, "") << "a typed row's standard error is on its screen, in `out`";
        const harness::Screen s =
            harness::converse(program, r.input.steps,
                              r.input.kind == Input::Kind::terminal ? harness::Console::terminal
                                                                    : harness::Console::pipes,
                              args, r.to);
        SCOPED_TRACE(harness::report(s));
        EXPECT_FALSE(s.timed_out);
        EXPECT_EQ(s.shown, r.out);
        EXPECT_EQ(s.status, r.status);
        return;
    }
    harness::Options options;
    options.in = r.input.kind == Input::Kind::file          ? harness::Stdin::file
                 : r.input.kind == Input::Kind::nonblocking ? harness::Stdin::nonblocking
                                                            : harness::Stdin::bytes;
    options.pause_at = r.input.pauses;
    options.file_offset = r.input.offset;
    options.args = args;
    options.out = r.to;
    const harness::Result result = harness::run(program, r.input.bytes, options);
    SCOPED_TRACE(harness::report(result));
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.out, r.out);
    EXPECT_EQ(result.err, r.err);
    EXPECT_EQ(result.status, r.status);
}

}  // namespace rows

// A table's test, Suite.Test, that plays each of its rows.
#define VORNASK_RUN_TABLE(Suite, Test)                           \
    class Suite : public testing::TestWithParam<::rows::Run> {}; \
    TEST_P(Suite, Test) {                                        \
        ::rows::play(GetParam());                                \
    }
