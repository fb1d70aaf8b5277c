#include "Platform/Process/ProcessGroupLeader.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace brimlet {

namespace {

// Waits (or, with WNOHANG, looks) for the child's end without reaping it.
// Answers whether it has ended; a child reaped already counts as ended.
bool waitForEndWithoutReaping(pid_t pid, int options) {
    siginfo_t info{};
    while (true) {
        info.si_pid = 0;
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | options) == 0) return info.si_pid == pid;
        if (errno != EINTR) return true;
    }
}

}  // namespace

ProcessGroupLeader::ProcessGroupLeader(pid_t pid, Signaller signaller) : pid_(pid), signaller_(std::move(signaller)) {}

ProcessGroupLeader::~ProcessGroupLeader() {
    signalGroup(SIGKILL);
    reap();
}

// Once reaped, the id is asked about no more: it may be another child's by now.
bool ProcessGroupLeader::hasEnded() const {
    std::lock_guard lock(mutex_);
    return reaped_ || waitForEndWithoutReaping(pid_, WNOHANG);
}

bool ProcessGroupLeader::signalGroup(int signal) {
    std::lock_guard lock(mutex_);
    if (reaped_) return false;
    signaller_(-pid_, signal);
    signaller_(pid_, signal);
    return true;
}

int ProcessGroupLeader::reap() {
    {
        std::lock_guard lock(mutex_);
        if (reaped_) return 0;
    }
    // The wait for the end holds no lock, so the group can be signalled
    // meanwhile; the leader, once ended, stays until waitpid below.
    waitForEndWithoutReaping(pid_, 0);
    std::lock_guard lock(mutex_);
    if (reaped_) return 0;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
}

}  // namespace brimlet
