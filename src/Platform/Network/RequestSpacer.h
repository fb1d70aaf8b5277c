#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>

#include "Platform/Concurrency/CallCancellation.h"

namespace brimlet {

// Keeps requests to one service at least `interval` apart, across threads:
// callers take their turns in the order they came, each an interval after the
// one before. At most `maximumWaiting` callers wait at once; one more is
// turned away at once (the service is busy), so waiting calls cannot pile up
// threads without end. A caller whose own caller has gone gives up its place
// at once, and those behind it move up.
class RequestSpacer {
public:
    // Enough for the calls of a few clients at once, and few beside the
    // worker pool's bound: every waiting caller holds a thread.
    static constexpr std::size_t defaultMaximumWaiting = 16;

    enum class Turn {
        taken,    // the caller may send its request now
        givenUp,  // `stop` was requested first: send nothing
        busy,     // `maximumWaiting` callers already wait: send nothing
    };

    explicit RequestSpacer(std::chrono::milliseconds interval, std::size_t maximumWaiting = defaultMaximumWaiting)
        : interval_(interval), maximumWaiting_(maximumWaiting) {}

    // Blocks until this caller's turn has come (at most the interval times
    // the number of callers ahead of it), or `stop` is requested. On a thread
    // of an ElasticThreadPool the wait does not count against the pool's
    // bound.
    Turn waitForTurn(std::stop_token stop = CallCancellation::current());

    // Callers waiting for their turn now.
    std::size_t waiting() const;

private:
    using Clock = std::chrono::steady_clock;

    // Called with the lock held by the caller at the head of the line, once
    // its time has come.
    Turn take(std::uint64_t ticket);
    void leave(std::uint64_t ticket);

    const std::chrono::milliseconds interval_;
    const std::size_t maximumWaiting_;
    mutable std::mutex mutex_;
    std::condition_variable_any lineMoved_;
    std::deque<std::uint64_t> line_;  // tickets of the waiting callers, first come first
    std::uint64_t nextTicket_ = 0;
    Clock::time_point nextTurn_{};    // the earliest time of the next request
};

}  // namespace brimlet
