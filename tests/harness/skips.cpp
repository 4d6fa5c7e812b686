// The skip policy: for each facility a test may need, the reason it skips where the
// programs under test cannot have it, or an empty string where they can; and the record
// of the skips, each under the name of its reason, for tests/targets/target_suite.sh,
// which fails on a skip whose reason the target's row of cmake/targets.txt does not allow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "internal.h"

namespace harness {

using namespace detail;

namespace {

// Every reason a test that starts the programs skips for, by the name under which the
// skips column of cmake/targets.txt allows it for a target. A test skips only through
// these: a skip for any other reason is recorded under the name "-", which no target
// allows.
struct Reason {
    const char* name;
    const char* text;
};
const Reason reasons[] = {
    {"windows-preload",
     "a Windows program loads no preload library, so nothing outside it can line-buffer its "
     "standard output"},
    {"static-preload",
     "a statically linked program loads no preload library, so nothing outside it can "
     "line-buffer its standard output"},
    {"no-preload", "no line-buffering preload library was built for these programs"},
    {"windows-console",
     "wine draws a Windows console on a pseudo-terminal with escape sequences; the screen is "
     "not the program's bytes"},
    {"no-terminal", "this system cannot open a pseudo-terminal"},
    {"windows-nonblocking-read",
     "Windows has no non-blocking pipes: a Windows program's read from an empty pipe waits "
     "for input instead of failing"},
    {"windows-nonblocking-write",
     "Windows has no non-blocking pipes: a Windows program's write to a full pipe waits for "
     "room instead of failing"},
    {"windows-file-limit",
     "Windows has no file size limit: under wine a write cut short by RLIMIT_FSIZE reaches "
     "the program as a bad descriptor or as a whole write"},
    {"no-proc-syscall", "this system has no /proc/PID/syscall to tell when the program waits"},
};

std::string text_of(const std::string& name) {
    for (const Reason& r : reasons)
        if (name == r.name)
            return r.text;
    ADD_FAILURE() << "the harness has no skip reason " << name;
    return name;
}

// The name of the reason a skip's message gives: the message is the reason's text, or
// ends with ": " and that text (a test that says first what it left out).
std::string name_of(const std::string& message) {
    for (const Reason& r : reasons) {
        const std::string text = r.text;
        if (message == text || (message.size() > text.size() + 2 &&
                                message.compare(message.size() - text.size() - 2, std::string::npos,
                                                ": " + text) == 0))
            return r.name;
    }
    return "-";
}

}  // namespace

std::string line_buffering(const std::string& program) {
    if (windows_programs())
        return text_of("windows-preload");
    const Elf executable = read_elf(target(program));
    if (executable.valid && !executable.interpreter)
        return text_of("static-preload");
    const std::string& preload = preload_library();
    if (preload.empty())
        return text_of("no-preload");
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
        return text_of("windows-console");
    if (!terminal_available())
        return text_of("no-terminal");
    return "";
}

std::string nonblocking_reads() {
    return windows_programs() ? text_of("windows-nonblocking-read") : "";
}

std::string nonblocking_writes() {
    return windows_programs() ? text_of("windows-nonblocking-write") : "";
}

std::string file_size_limit() {
    return windows_programs() ? text_of("windows-file-limit") : "";
}

std::string waits_seen() {
    return access("/proc/self/syscall", R_OK) != 0 ? text_of("no-proc-syscall") : "";
}

bool terminal_available() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

namespace {

// Appends a line "TARGET<TAB>TEST<TAB>NAME<TAB>REASON" to the file VORNASK_SKIPS names for
// each test that skips, TEST as ctest names it, TARGET from VORNASK_TARGET and NAME the
// name of its reason (name_of()): the suite's processes run side by side, and each line
// is one write to a file opened for appending.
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
                                 test.test_suite_name() + "." + test.name() + "\t" +
                                 name_of(reason) + "\t" + reason + "\n";
        const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        // A skip that is not recorded fails the suite, which compares ctest's skips with
        // the recorded ones.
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
