/*
 * Runs each job on a std::thread of its own and counts the running jobs under a mutex in a State
 * that every thread shares. A job that outlives finish, or the owner, therefore still has its
 * counter, its done flag and its stop flag to touch. start reaps threads that have already ended.
 * finish raises the stop flag, waits on the condition variable until the count reaches zero or the
 * bound passes, joins the threads that ended and detaches the rest.
 */
#include "Platform/Foundation/BackgroundWork.h"

#include <condition_variable>
#include <mutex>

namespace brimlet {

struct BackgroundWork::State {
    mutable std::mutex mutex;
    std::condition_variable ended;
    std::size_t running = 0;
};

BackgroundWork::BackgroundWork()
    : state_(std::make_shared<State>()), stopRequested_(std::make_shared<std::atomic<bool>>(false)) {}

// The shared owner is a function-local static, so this runs at process exit.
BackgroundWork::~BackgroundWork() { finish(quitBound); }

BackgroundWork& BackgroundWork::shared() {
    static BackgroundWork owner;
    return owner;
}

void BackgroundWork::start(Job job) {
    // Reaps ended threads first, so the list does not grow with every job started.
    joinEnded();
    {
        std::lock_guard lock(state_->mutex);
        // The count goes up before the thread exists, so finish cannot see zero while a job is
        // about to start.
        ++state_->running;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([state = state_, stop = stopRequested_, done, job = std::move(job)] {
        try {
            job(*stop);
        } catch (...) {
            // A job reports its own failures; one that throws ends here.
        }
        // Set before the count drops. A thread marked done has only the unlock left, so joining it
        // is brief.
        done->store(true);
        std::lock_guard lock(state->mutex);
        --state->running;
        state->ended.notify_all();
    });
    threads_.push_back({std::move(thread), std::move(done)});
}

bool BackgroundWork::finish(std::chrono::milliseconds bound) {
    stopRequested_->store(true);
    bool allEnded = false;
    {
        std::unique_lock lock(state_->mutex);
        allEnded = state_->ended.wait_for(lock, bound, [this] { return state_->running == 0; });
    }
    for (Thread& entry : threads_) {
        // Only threads marked done are joined. Joining one still running would wait past the
        // bound.
        if (entry.done->load()) entry.thread.join();
        else entry.thread.detach();  // it holds what it uses; the caller was told
    }
    threads_.clear();
    // Detached jobs keep the old flag, which stays true; new jobs start unstopped.
    stopRequested_ = std::make_shared<std::atomic<bool>>(false);
    return allEnded;
}

std::size_t BackgroundWork::runningCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

void BackgroundWork::joinEnded() {
    std::erase_if(threads_, [](Thread& entry) {
        if (!entry.done->load()) return false;
        entry.thread.join();
        return true;
    });
}

}  // namespace brimlet
