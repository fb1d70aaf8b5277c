#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace brimlet::testing {

// True where the test services must be running: scripts/test.sh sets
// BRIMLET_REQUIRE_TEST_SERVICES=1 once it has started them, so that there a
// test that finds one missing fails instead of being skipped.
inline bool testServicesRequired() {
    const char* value = std::getenv("BRIMLET_REQUIRE_TEST_SERVICES");
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace brimlet::testing

// For a fixture's SetUp: ends the test when the environment variable that
// names a test service (MPD_HOST, PULSE_SERVER) is not set, as a failure
// where the test services are required and as a skip anywhere else.
#define BRIMLET_NEED_TEST_SERVICE(variable)                                                                      \
    do {                                                                                                         \
        if (std::getenv(variable) == nullptr) {                                                                  \
            if (::brimlet::testing::testServicesRequired())                                                      \
                GTEST_FAIL() << variable " is not set, yet BRIMLET_REQUIRE_TEST_SERVICES=1 requires the test services"; \
            GTEST_SKIP() << variable " is not set: start the test services (scripts/test-services.sh)";          \
        }                                                                                                        \
    } while (false)
