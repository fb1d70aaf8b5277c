#pragma once

#include <chrono>
#include <mutex>

namespace brimlet {

// Keeps requests to one service at least `interval` apart, across threads:
// each caller waits for its own slot before sending.
class RequestSpacer {
public:
    explicit RequestSpacer(std::chrono::milliseconds interval) : interval_(interval) {}

    // Blocks until this caller's slot has come (at most the interval times the
    // number of callers ahead of it). On a thread of an ElasticThreadPool the
    // wait does not count against the pool's bound.
    void waitForTurn();

private:
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point nextSlot_{};
};

}  // namespace brimlet
