#include <gtest/gtest.h>

#include "Platform/Process/SpawnedCommand.h"

namespace brimlet::testing {
namespace {

using namespace std::chrono_literals;

TEST(SpawnedCommandTest, CollectsBothStreamsAndTheExitStatus) {
    auto result = SpawnedCommand::run({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, 10s);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.output, "out\nerr\n");
    EXPECT_FALSE(result.timedOut);
}

TEST(SpawnedCommandTest, DrainsLargeOutputWhileTheChildRuns) {
    auto result = SpawnedCommand::run({"/bin/sh", "-c", "head -c 1000000 /dev/zero"}, 20s);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output.size(), 1000000u);
}

TEST(SpawnedCommandTest, AChildThatOverstaysIsKilled) {
    auto result = SpawnedCommand::run({"/bin/sleep", "30"}, 200ms);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 128 + 9);
}

TEST(SpawnedCommandTest, AMissingProgramCannotStart) {
    EXPECT_THROW(SpawnedCommand::run({"/nonexistent/program"}, 1s), std::runtime_error);
    EXPECT_FALSE(SpawnedCommand::findProgram("no-such-program-anywhere"));
    EXPECT_EQ(SpawnedCommand::findProgram("sh").value_or("").back(), 'h');
}

}  // namespace
}  // namespace brimlet::testing
