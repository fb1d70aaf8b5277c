#pragma once

#include <chrono>
#include <future>
#include <mutex>
#include <optional>

namespace brimlet {

// One run of a blocking job shared by every caller that asks while it runs:
// the first caller runs it, the callers that come before it ends wait for its
// result (or its exception) instead of starting their own. A caller that
// comes after it ended starts a new run. Safe to call from any thread.
template <class T>
class SharedFlight {
public:
    // Runs `job` or joins the run in progress. A joining caller waits at most
    // `patience` and gets none when the run has not ended by then.
    template <class Job>
    std::optional<T> run(Job&& job, std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        if (inFlight_.valid()) {
            auto running = inFlight_;
            ++waiting_;
            lock.unlock();
            bool ended = running.wait_for(patience) == std::future_status::ready;
            lock.lock();
            --waiting_;
            lock.unlock();
            if (!ended) return std::nullopt;
            return running.get();
        }
        std::promise<T> promise;
        inFlight_ = promise.get_future().share();
        auto mine = inFlight_;
        lock.unlock();
        try {
            promise.set_value(job());
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
        lock.lock();
        inFlight_ = {};
        lock.unlock();
        return mine.get();
    }

    // How many callers are waiting for the run in progress.
    int waitingCallers() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    std::mutex mutex_;
    int waiting_ = 0;
    std::shared_future<T> inFlight_;
};

}  // namespace brimlet
