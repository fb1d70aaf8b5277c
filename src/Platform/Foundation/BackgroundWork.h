#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace brimlet {

// The owner of work that the views start off the GUI thread (a consent
// question that waits for the user, a runtime download, an update check):
// each job runs on a thread of its own, kept here instead of detached.
// `finish` asks the running jobs to stop (the flag each job is handed turns
// true), waits for them up to a bound and joins them; a job still running
// then is left to end by itself and `finish` says so, so that the
// application can end without destroying what such a job still uses (see
// main). What a job touches after the bound is its own: the owner's state it
// needs is shared with it. The application finishes the shared owner as it
// quits. `start` and `finish` are called from one thread (the GUI thread).
class BackgroundWork {
public:
    using Job = std::function<void(const std::atomic<bool>& stopRequested)>;

    // How long quitting waits for the jobs still running.
    static constexpr std::chrono::milliseconds quitBound{1000};

    BackgroundWork();
    // Finishes with quitBound.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // The owner of the views' work, for the whole process.
    static BackgroundWork& shared();

    void start(Job job);
    // True when every job has ended (within `bound`). Jobs started later get
    // a fresh stop flag.
    bool finish(std::chrono::milliseconds bound);
    std::size_t runningCount() const;

private:
    struct State;
    struct Thread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void joinEnded();

    std::shared_ptr<State> state_;
    std::shared_ptr<std::atomic<bool>> stopRequested_;
    std::vector<Thread> threads_;
};

}  // namespace brimlet
