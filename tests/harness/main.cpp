// The main of every test program that starts the programs: GoogleTest's, with each skip
// recorded (record_skips()), and a run that matches no test failed: ctest names each test
// as the native build listed it, and a name that the programs under test leave out would
// otherwise pass with nothing run.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    harness::record_skips();
    const int status = RUN_ALL_TESTS();
    if (!GTEST_FLAG_GET(list_tests) && testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "no test here matches the filter: nothing ran\n");
        return 1;
    }
    return status;
}
