// The skip policy: for each facility a test may need, the reason it skips where the
// programs under test cannot have it, or an empty string where they can; and the record
// of the skips, for tests/targets/target_suite.sh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "internal.h"

namespace harness {

using namespace detail;

std::string line_buffering(const std::string& program) {
    if (windows_programs())
        return "a Windows program loads no preload library, so nothing outside it can "
               "line-buffer its standard output";
    const Elf executable = read_elf(target(program));
    if (executable.valid && !executable.interpreter)
        return "a statically linked program loads no preload library, so nothing outside it "
               "can line-buffer its standard output";
    const std::string& preload = preload_library();
    if (preload.empty())
        return "no line-buffering preload library was built for these programs";
    // A library of another machine would not load into the program, and the rows would
    // fail for that alone: such a library is refused, and the test fails saying so.
    const Elf library = read_elf(preload);
    if (!library.valid || (executable.valid && library.machine != executable.machine)) {
        std::string why = "the preload library " + preload;
        if (!library.valid)
            why += " is not an ELF file";
        else
            why += " is for ELF machine " + std::to_string(library.machine) + ", the program " +
                   target(program) + " for ELF machine " + std::to_string(executable.machine);
        ADD_FAILURE() << why;
        return why;
    }
    return "";
}

std::string terminal_screens() {
    if (windows_programs())
        return "wine draws a Windows console on a pseudo-terminal with escape sequences; the "
               "screen is not the program's bytes";
    if (!terminal_available())
        return "this system cannot open a pseudo-terminal";
    return "";
}

std::string nonblocking_reads() {
    if (windows_programs())
        return "Windows has no non-blocking pipes: a Windows program's read from an empty pipe "
               "waits for input instead of failing";
    return "";
}

bool terminal_available() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

namespace {

// Appends a line "TARGET<TAB>TEST<TAB>REASON" to the file VORNASK_SKIPS names for each
// test that skips, TEST as ctest names it and TARGET from VORNASK_TARGET: the suite's
// processes run side by side, and each line is one write to a file opened for appending.
class SkipRecorder : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override {
        const char* file = std::getenv("VORNASK_SKIPS");
        if (file == nullptr || !test.result()->Skipped())
            return;
        std::string reason;
        for (int i = 0; i < test.result()->total_part_count(); ++i) {
            const testing::TestPartResult& part = test.result()->GetTestPartResult(i);
            if (part.skipped())
                reason = part.message();
        }
        for (char& ch : reason)
            if (ch == '\n' || ch == '\t')
                ch = ' ';
        const char* target = std::getenv("VORNASK_TARGET");
        const std::string line = std::string(target != nullptr ? target : "") + "\t" +
                                 test.test_suite_name() + "." + test.name() + "\t" + reason + "\n";
        const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        // A skip that is not recorded shows as a difference from tests/targets/skips.txt.
        if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::fprintf(stderr, "the test could not record its skip in %s\n", file);
        if (fd >= 0)
            close(fd);
    }
};

}  // namespace

void record_skips() {
    testing::UnitTest::GetInstance()->listeners().Append(new SkipRecorder);
}

}  // namespace harness
