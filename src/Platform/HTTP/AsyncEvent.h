#pragma once

#include <chrono>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>

namespace brimlet {

// A one-time event that one coroutine waits for, with or without a deadline.
// Not thread-safe: notify and wait on the strand the event was made on.
class AsyncEvent {
public:
    explicit AsyncEvent(asio::any_io_executor executor);

    void notify();
    bool isSet() const { return set_; }

    asio::awaitable<void> wait();
    // True when the event was notified, false when the deadline came first.
    asio::awaitable<bool> waitUntil(std::chrono::steady_clock::time_point deadline);

private:
    asio::steady_timer timer_;
    bool set_ = false;
};

}  // namespace brimlet
