/*
 * A steady timer serves as the wait: notify sets the flag and cancels the timer, which wakes a
 * waiter before its deadline.
 */
#include "Platform/HTTP/AsyncEvent.h"

#include <asio/experimental/as_tuple.hpp>
#include <asio/use_awaitable.hpp>

namespace brimlet {

AsyncEvent::AsyncEvent(asio::any_io_executor executor) : timer_(std::move(executor)) {}

void AsyncEvent::notify() {
    set_ = true;
    timer_.cancel();
}

asio::awaitable<void> AsyncEvent::wait() { co_await waitUntil(std::chrono::steady_clock::time_point::max()); }

asio::awaitable<bool> AsyncEvent::waitUntil(std::chrono::steady_clock::time_point deadline) {
    if (set_) co_return true;
    timer_.expires_at(deadline);
    // as_tuple keeps the cancellation error from throwing; the flag, not the error, tells a notify
    // from a timeout.
    co_await timer_.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
    co_return set_;
}

}  // namespace brimlet
