// The console's drain on its own: at the end of a dialogue on a terminal, the rest of the
// line last read is taken and dropped, and nothing beyond it. A terminal in line mode
// hands a line over whole to a read of 4096 bytes, so the program's own tests cannot show
// the drain; here it meets a pipe, which holds whatever was written to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/platform.h"

namespace {

// What is left in the pipe after the drain: the pipe holds `written`, and its writer
// stays open, so that a drain that waited for more would hang the test.
std::string left_after_drain(const std::string& written) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], written.data(), written.size()), static_cast<ssize_t>(written.size()));
    console::detail::drop_rest_of_line(fds[0]);
    close(fds[1]);
    std::string left;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        left.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    return left;
}

TEST(Drain, TakesTheRestOfTheLineAndLeavesTheLinesTypedAhead) {
    EXPECT_EQ(left_after_drain("rest of the line\nline typed ahead\n"), "line typed ahead\n");
}

TEST(Drain, TakesAnEmptyRestOfTheLine) {
    EXPECT_EQ(left_after_drain("\nline typed ahead\n"), "line typed ahead\n");
}

TEST(Drain, NeverWaitsForWhatWasNotTyped) {
    EXPECT_EQ(left_after_drain("a line not ended yet"), "");
    EXPECT_EQ(left_after_drain(""), "");
}

}  // namespace
