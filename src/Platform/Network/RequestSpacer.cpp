#include "Platform/Network/RequestSpacer.h"

#include <algorithm>

#include "Platform/Concurrency/ElasticThreadPool.h"

namespace brimlet {

RequestSpacer::Turn RequestSpacer::waitForTurn(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (stop.stop_requested()) return Turn::givenUp;
    if (line_.empty() && Clock::now() >= nextTurn_) {
        nextTurn_ = Clock::now() + interval_;
        return Turn::taken;
    }
    if (line_.size() >= maximumWaiting_) return Turn::busy;
    const std::uint64_t ticket = nextTicket_++;
    line_.push_back(ticket);
    // A wait for a turn is not the pool's work: it leaves its place there to
    // calls that do not use this service.
    ElasticThreadPool::Waiting waiting;
    auto atHead = [this, ticket] { return line_.front() == ticket; };
    auto never = [] { return false; };
    while (!stop.stop_requested()) {
        if (!atHead()) {
            lineMoved_.wait(lock, stop, atHead);
        } else if (Clock::now() >= nextTurn_) {
            return take(ticket);
        } else {
            lineMoved_.wait_until(lock, stop, nextTurn_, never);
        }
    }
    leave(ticket);
    return Turn::givenUp;
}

std::size_t RequestSpacer::waiting() const {
    std::lock_guard lock(mutex_);
    return line_.size();
}

RequestSpacer::Turn RequestSpacer::take(std::uint64_t ticket) {
    leave(ticket);
    nextTurn_ = Clock::now() + interval_;
    return Turn::taken;
}

// Called with the lock held: the caller's place goes, and the callers behind
// it look again whether they are at the head now.
void RequestSpacer::leave(std::uint64_t ticket) {
    line_.erase(std::find(line_.begin(), line_.end(), ticket));
    lineMoved_.notify_all();
}

}  // namespace brimlet
