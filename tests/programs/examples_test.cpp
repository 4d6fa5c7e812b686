// Every example in the EXAMPLES section of every manual page, and every message its prose
// tells for answers it names, run against the built program, the page read as man
// renders it (examples.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "examples.h"
#include "harness.h"
#include "under_test.h"

namespace {

// A program's manual page, FOLDER/vornask-FOLDER.1, for each program of the build.
struct Page {
    std::string program;  // the program's name
    std::string path;     // the built program
    std::string source;   // the page's roff source
    std::string folder;   // the program's folder, which names the test
};

void PrintTo(const Page& p, std::ostream* os) {
    *os << p.program;
}

std::vector<Page> pages() {
    std::vector<Page> all;
    for (const under_test::Program& p : under_test::all())
        all.push_back({p.name, p.path, SOURCE_DIR "/" + p.folder + "/" + p.name + ".1", p.folder});
    return all;
}

class ManualPage : public testing::TestWithParam<Page> {};

TEST_P(ManualPage, ExamplesRunAsShown) {
    const Page& page = GetParam();
    int skipped = 0;  // terminal examples, where a pseudo-terminal cannot show them
    const std::string shown = page.folder + "/" + page.program + ".1";
    for (const std::string& fault :
         examples::faults(shown, page.source, page.program, page.path, skipped))
        ADD_FAILURE() << fault;
    // The pipelines have run all the same; a failure among them still fails the test.
    if (skipped > 0)
        GTEST_SKIP() << "terminal examples not run (" << skipped
                     << "): " << harness::terminal_screens();
}

INSTANTIATE_TEST_SUITE_P(Examples, ManualPage, testing::ValuesIn(pages()),
                         [](const testing::TestParamInfo<Page>& info) {
                             return info.param.folder;
                         });

}  // namespace
