#pragma once

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>

#include <asio/any_io_executor.hpp>
#include <asio/associated_cancellation_slot.hpp>
#include <asio/async_result.hpp>
#include <asio/error.hpp>
#include <asio/awaitable.hpp>
#include <asio/dispatch.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>

#include "Platform/Concurrency/Continuation.h"

namespace brimlet {

// An unbounded, single-reader asynchronous stream. A producer never waits and
// nothing is dropped for lack of room; after `finish` the reader gets what is
// still buffered and then the end (nullopt), or the error it was finished with.
// All state lives on the queue's own strand, so any thread may produce.
template <class T>
class AsyncQueue : public std::enable_shared_from_this<AsyncQueue<T>> {
public:
    static std::shared_ptr<AsyncQueue> make(asio::any_io_executor executor) {
        return std::shared_ptr<AsyncQueue>(new AsyncQueue(std::move(executor)));
    }

    void push(T value) {
        asio::dispatch(strand_, [self = this->shared_from_this(), value = std::move(value)]() mutable {
            self->pushOnStrand(std::move(value));
        });
    }

    void finish(std::exception_ptr error = nullptr) {
        asio::dispatch(strand_, [self = this->shared_from_this(), error] { self->finishOnStrand(error); });
    }

    // The next element, or nullopt once the stream has ended. The queue is
    // held only until the reader is waiting: a reader that waits on a queue
    // whose last owner releases it is not resumed but unwound on its own
    // executor (so a reader that holds the queue's owner only weakly does
    // not keep it alive).
    asio::awaitable<std::optional<T>> next() {
        // The initiation is a named local (GCC 12 mishandles a temporary lambda
        // inside a co_await expression); it holds the queue weakly, as it stays
        // in the waiting reader's frame.
        auto initiation = [weak = this->weak_from_this()](auto handler) {
            auto self = weak.lock();
            if (!self) {
                Continuation<std::optional<T>>(std::move(handler)).resume(std::nullopt);
                return;
            }
            // A reader that is cancelled (its connection went away) ends with
            // operation_aborted instead of waiting for the next element.
            auto slot = asio::get_associated_cancellation_slot(handler);
            if (slot.is_connected()) {
                slot.assign([weak](asio::cancellation_type) {
                    if (auto queue = weak.lock())
                        asio::dispatch(queue->strand_, [queue] { queue->cancelWaiter(); });
                });
            }
            asio::dispatch(self->strand_, [self, handler = std::move(handler)]() mutable {
                self->serveOnStrand(Continuation<std::optional<T>>(std::move(handler)));
            });
        };
        return asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, std::optional<T>)>(
            std::move(initiation), asio::use_awaitable);
    }

private:
    explicit AsyncQueue(asio::any_io_executor executor) : strand_(asio::make_strand(executor)) {}

    void pushOnStrand(T value) {
        if (finished_) return;
        if (waiter_) {
            std::exchange(waiter_, {}).resume(std::move(value));
            return;
        }
        buffer_.push_back(std::move(value));
    }

    void finishOnStrand(std::exception_ptr error) {
        if (finished_) return;
        finished_ = true;
        error_ = error;
        if (waiter_) complete(std::exchange(waiter_, {}));
    }

    void serveOnStrand(Continuation<std::optional<T>> waiter) {
        if (!buffer_.empty() || finished_) {
            complete(std::move(waiter));
            return;
        }
        // One reader: a second concurrent reader replaces nothing, it ends at once.
        if (waiter_) {
            waiter.resume(std::nullopt);
            return;
        }
        waiter_ = std::move(waiter);
    }

    void cancelWaiter() {
        if (!waiter_) return;
        std::exchange(waiter_, {}).resumeThrowing(
            std::make_exception_ptr(std::system_error(asio::error::operation_aborted)));
    }

    void complete(Continuation<std::optional<T>> waiter) {
        if (!buffer_.empty()) {
            T value = std::move(buffer_.front());
            buffer_.pop_front();
            waiter.resume(std::move(value));
        } else if (error_) {
            waiter.resumeThrowing(error_);
        } else {
            waiter.resume(std::nullopt);
        }
    }

    asio::strand<asio::any_io_executor> strand_;
    std::deque<T> buffer_;
    Continuation<std::optional<T>> waiter_;
    bool finished_ = false;
    std::exception_ptr error_;
};

}  // namespace brimlet
