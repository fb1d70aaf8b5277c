#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <system_error>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/error.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "Platform/Concurrency/CallCancellation.h"
#include "Platform/Concurrency/Continuation.h"

namespace brimlet {

// Runs a blocking function on a worker pool and awaits its value from the
// calling coroutine, which resumes on its own executor. Calls from different
// coroutines run side by side, as many at once as the pool has threads.
//
// A call whose awaiting coroutine is cancelled (its client left) before a
// worker takes it up is not started: the await ends with
// asio::error::operation_aborted. Once started, the function runs to its end;
// it learns that its caller left through CallCancellation::current(), whose
// token stops then, and may give up waits that serve only that caller.
template <class T, class Function>
asio::awaitable<T> callOnWorker(asio::any_io_executor worker, Function function) {
    auto state = co_await asio::this_coro::cancellation_state;
    auto abandoned = std::make_shared<std::stop_source>();
    if (state.cancelled() != asio::cancellation_type::none) abandoned->request_stop();
    auto slot = state.slot();
    if (slot.is_connected()) slot.assign([abandoned](asio::cancellation_type) { abandoned->request_stop(); });

    auto initiation = [worker, abandoned, function = std::move(function)](auto handler) mutable {
        Continuation<std::optional<T>> waiter(std::move(handler));
        auto job = [abandoned, function = std::move(function), waiter = std::move(waiter)]() mutable {
            if (abandoned->stop_requested()) {
                waiter.resumeThrowing(std::make_exception_ptr(std::system_error(asio::error::operation_aborted)));
                return;
            }
            std::optional<T> value;
            try {
                CallCancellation::Scope scope(abandoned->get_token());
                value.emplace(function());
            } catch (...) {
                waiter.resumeThrowing(std::current_exception());
                return;
            }
            waiter.resume(std::move(value));
        };
        asio::post(worker, std::move(job));
    };
    std::exception_ptr failure;
    std::optional<T> value;
    try {
        value = co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, std::optional<T>)>(
            std::move(initiation), asio::use_awaitable);
    } catch (...) {
        failure = std::current_exception();
    }
    if (slot.is_connected()) slot.clear();
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*value);
}

}  // namespace brimlet
