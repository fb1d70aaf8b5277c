#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Process/ProcessGroupLeader.h"
#include "Platform/Process/SpawnSetup.h"
#include "support/TemporaryDirectory.h"
#include "support/ProcessEnd.h"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

// Starts `sh -c command` as the leader of a group of its own.
pid_t startGroup(const std::string& command) {
    SpawnSetup setup(SpawnSetup::Grouping::ownProcessGroup);
    setup.useNullInput();
    setup.useNullOutputs();
    pid_t pid = 0;
    EXPECT_EQ(setup.spawn("/bin/sh", {"-c", command}, pid), 0);
    return pid;
}

// Whether `pid` is still an unreaped child of ours: only then is its id, and
// the group id it gives, surely not another program's.
bool isUnreapedChild(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// Stands in for kill(2): notes each signal with whether the leader was still
// unreaped when it went out, and sends it on (the tests send only signal 0,
// which reaches no one).
struct SignalLog {
    struct Entry {
        pid_t target;
        int signal;
        bool leaderUnreaped;
    };

    ProcessGroupLeader::Signaller signaller(pid_t leader) {
        return [this, leader](pid_t target, int signal) {
            std::lock_guard lock(mutex);
            entries.push_back({target, signal, isUnreapedChild(leader)});
            return signal == 0 ? ::kill(target, 0) : 0;
        };
    }
    std::vector<Entry> taken() {
        std::lock_guard lock(mutex);
        return entries;
    }

    std::mutex mutex;
    std::vector<Entry> entries;
};

bool waitUntilEnded(const ProcessGroupLeader& leader) {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (leader.hasEnded()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(ProcessGroupLeaderTest, AnEndedLeaderKeepsItsGroupUntilReapedAndIsNeverSignalledAfter) {
    SignalLog log;
    const pid_t pid = startGroup("exit 3");
    ProcessGroupLeader leader(pid, log.signaller(pid));
    ASSERT_TRUE(waitUntilEnded(leader));
    EXPECT_TRUE(isUnreapedChild(pid)) << "noticing the end must not reap";

    // Ended but not reaped: the group id is still ours to signal.
    EXPECT_TRUE(leader.signalGroup(0));
    const auto before = log.taken();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].target, -pid);
    EXPECT_EQ(before[1].target, pid);

    const int status = leader.reap();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(isUnreapedChild(pid));

    // Reaped: the id may be anyone's now, so nothing is sent to it.
    EXPECT_FALSE(leader.signalGroup(SIGKILL));
    EXPECT_FALSE(leader.signalGroup(0));
    EXPECT_EQ(log.taken().size(), before.size());
    EXPECT_EQ(leader.reap(), 0);
}

// One thread reaps while another keeps signalling: every signal that goes out
// finds the leader unreaped, and once it is reaped none goes out at all.
TEST(ProcessGroupLeaderTest, SignalsFromAnotherThreadNeverFollowTheReaping) {
    for (int round = 0; round < 20; ++round) {
        SignalLog log;
        const pid_t pid = startGroup(round % 2 == 0 ? "exit 0" : "sleep 0.01");
        ProcessGroupLeader leader(pid, log.signaller(pid));
        std::atomic<bool> reaped{false};
        std::thread signaller([&] {
            int afterReaping = 0;
            while (leader.signalGroup(0) && (!reaped.load() || ++afterReaping < 50)) {
            }
        });
        leader.reap();
        reaped = true;
        signaller.join();
        for (const auto& entry : log.taken())
            ASSERT_TRUE(entry.leaderUnreaped) << "round " << round << ": signal to " << entry.target << " after reaping";
        EXPECT_FALSE(leader.signalGroup(0));
    }
}

TEST(ProcessGroupLeaderTest, ALeaderLeftRunningIsKilledWithItsGroupAndReapedAtTheEnd) {
    testing::TemporaryDirectory folder;
    const std::string marker = folder.file("member");
    const pid_t pid = startGroup("sleep 30 & echo $! > " + marker + "; sleep 30");
    pid_t member = 0;
    {
        ProcessGroupLeader leader(pid);
        for (int attempt = 0; attempt < 2000 && member == 0; ++attempt) {
            std::ifstream written(marker);
            if (!(written >> member)) {
                member = 0;
                std::this_thread::sleep_for(10ms);
            }
        }
        ASSERT_NE(member, 0);
        EXPECT_FALSE(leader.hasEnded());
    }
    errno = 0;
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_TRUE(processHasEnded(member)) << "the group's other member still runs";
}

}  // namespace
}  // namespace brimlet
