// The main of every test program that starts the programs: GoogleTest's, with each skip
// recorded (record_skips()).
#include <gtest/gtest.h>

#include "harness.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    harness::record_skips();
    return RUN_ALL_TESTS();
}
