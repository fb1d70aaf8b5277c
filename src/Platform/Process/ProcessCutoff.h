#pragma once

#include <atomic>
#include <chrono>

namespace brimlet {

// A moment after which the child processes that watch it must not run: a run
// still going then is ended with its whole process group, and a run that
// would start later is not started. The moment only ever moves earlier; none
// is set at first. Safe to use from any thread.
class ProcessCutoff {
public:
    using Clock = std::chrono::steady_clock;

    // Sets the moment to `when`, unless an earlier one is set already.
    void endAt(Clock::time_point when);
    // The moment, or Clock::time_point::max() while none is set.
    Clock::time_point moment() const { return Clock::time_point(Clock::duration(moment_.load())); }
    bool hasPassed(Clock::time_point now = Clock::now()) const { return now >= moment(); }

private:
    std::atomic<Clock::rep> moment_{Clock::time_point::max().time_since_epoch().count()};
};

}  // namespace brimlet
