#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Process/SpawnedCommand.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryDirectory.h"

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
}

TEST(SpawnedCommandTest, AProgramIsFoundInTheFirstPathFolderWhereItCanBeStarted) {
    TemporaryDirectory folder;
    for (const char* name : {"plain/sh", "bin/sh"}) {
        std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
        std::ofstream(folder.file(name)) << "#!/bin/sh\n";
    }
    std::filesystem::permissions(folder.file("bin/sh"), std::filesystem::perms(0755), std::filesystem::perm_options::replace);
    ScopedEnvironmentVariable path("PATH", folder.file("missing") + ":" + folder.file("plain") + ":" + folder.file("bin"));
    EXPECT_EQ(SpawnedCommand::findProgram("sh"), folder.file("bin/sh"));
}

}  // namespace
}  // namespace brimlet::testing
