#pragma once

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <mutex>

namespace brimlet {

// The first process of a process group started by us, and the only handle
// through which that group is signalled. A group's id is its leader's process
// id, and that id is surely ours only until the leader is reaped: once the
// group has emptied, the kernel may give the id to another program, whose
// group would then be the one signalled. So the leader's end is noticed
// without reaping it (it waits as a zombie and keeps the id taken), the group
// may be signalled until the leader is reaped, and never after. Reaping and
// signalling are ordered by one lock, so they may come from different
// threads. A leader not reaped by its owner is killed with its group and
// reaped when this object ends.
class ProcessGroupLeader {
public:
    // Sends a signal to a process (a positive id) or a group (a negative one),
    // as kill(2) does.
    using Signaller = std::function<int(pid_t target, int signal)>;

    explicit ProcessGroupLeader(pid_t pid, Signaller signaller = ::kill);
    ~ProcessGroupLeader();
    ProcessGroupLeader(const ProcessGroupLeader&) = delete;
    ProcessGroupLeader& operator=(const ProcessGroupLeader&) = delete;

    pid_t pid() const { return pid_; }

    // Whether the leader has ended; it is not reaped by this. Does not block.
    bool hasEnded() const;

    // Sends `signal` to the whole group and to the leader itself (it may have
    // left its group), unless the leader has been reaped; answers whether it
    // was sent.
    bool signalGroup(int signal);

    // Waits for the leader's end and reaps it, answering its wait status (as
    // waitpid gives it). From then on the group is never signalled. Answers 0
    // when it was reaped already.
    int reap();

private:
    const pid_t pid_;
    const Signaller signaller_;
    mutable std::mutex mutex_;
    bool reaped_ = false;  // guarded by mutex_
};

}  // namespace brimlet
