/*
 * Runs every gtest test with logging routed into the shared memory sink.
 */
#include <gtest/gtest.h>

#include "support/TestLogging.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    brimlet::testing::TestLogging::install();
    return RUN_ALL_TESTS();
}
