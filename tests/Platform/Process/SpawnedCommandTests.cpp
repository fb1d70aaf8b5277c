#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// The program writes its report through a few child processes of its own; on a loaded
// machine (sanitizer builds, busy cores) that can take seconds, so the wait is generous
// and ends as soon as the report is there.
std::string readWhenThere(const std::filesystem::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(std::filesystem::exists(path)) << "the detached program wrote no report in 60 s";
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A detached program leads a session of its own, reads and writes /dev/null,
// gets none of our other descriptors and none of our blocked signals.
TEST(SpawnedCommandTest, ADetachedProgramStartsOnItsOwn) {
    TemporaryDirectory folder;
    const auto report = folder.path() / "report";
    const int opened = ::open("/dev/null", O_RDONLY);
    const int inheritable = ::fcntl(opened, F_DUPFD, 100);
    ::close(opened);
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    SpawnedCommand::launchDetached(
        {"/bin/sh", "-c",
         "{ echo session $(cut -d' ' -f6 /proc/$$/stat) pid $$; readlink /proc/$$/fd/0 /proc/$$/fd/2;"
         " test -e /proc/$$/fd/" + std::to_string(inheritable) + " && echo inherited;"
         // Read by the shell itself: a program it started to read it could find the shell
         // in the moment around that start when it blocks every signal for itself.
         " while read -r key value; do if [ \"$key\" = SigBlk: ]; then printf 'SigBlk:\\t%s\\n' \"$value\"; fi; done"
         " < /proc/$$/status; } > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"",
         report.string()});
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(inheritable);

    std::istringstream lines(readWhenThere(report));
    std::string word, session, pid, input, error, line;
    lines >> word >> session >> word >> pid >> input >> error;
    EXPECT_EQ(session, pid);
    EXPECT_EQ(input, "/dev/null");
    EXPECT_EQ(error, "/dev/null");
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line, "SigBlk:\t0000000000000000");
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
