/*
 * resolve, reject and the reader's wait all hop onto the object's own strand, so delivered_,
 * value_, error_ and waiter_ need no lock. Whichever of deliver and await runs second calls
 * complete, which resumes the waiter on its own executor through Continuation.
 */
#pragma once

#include <exception>
#include <memory>
#include <optional>

#include <asio/any_io_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/dispatch.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>

#include "Platform/Concurrency/Continuation.h"

namespace brimlet {

// A value delivered once, which may arrive before or after its reader starts
// waiting; an early value is kept for the reader, never lost. Later deliveries
// are ignored.
template <class T>
class OneShot : public std::enable_shared_from_this<OneShot<T>> {
public:
    static std::shared_ptr<OneShot> make(asio::any_io_executor executor) {
        return std::shared_ptr<OneShot>(new OneShot(std::move(executor)));
    }

    void resolve(T value) {
        // The captured shared pointer keeps the object alive until the delivery has run on the
        // strand.
        asio::dispatch(strand_, [self = this->shared_from_this(), value = std::move(value)]() mutable {
            self->deliver(std::move(value), nullptr);
        });
    }

    void reject(std::exception_ptr error) {
        asio::dispatch(strand_, [self = this->shared_from_this(), error] { self->deliver(std::nullopt, error); });
    }

    asio::awaitable<T> wait() {
        // The frame and the initiation each hold the object, so it outlives the wait even when
        // every other owner lets go.
        auto self = this->shared_from_this();
        // The initiation is a named local: GCC 12 mishandles a temporary lambda
        // inside a co_await expression.
        auto initiation = [self](auto handler) {
            asio::dispatch(self->strand_, [self, handler = std::move(handler)]() mutable {
                self->await(Continuation<T>(std::move(handler)));
            });
        };
        T value = co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, T)>(
            std::move(initiation), asio::use_awaitable);
        co_return value;
    }

private:
    explicit OneShot(asio::any_io_executor executor) : strand_(asio::make_strand(executor)) {}

    void deliver(std::optional<T> value, std::exception_ptr error) {
        // Only the first resolve or reject counts; any later one returns here.
        if (delivered_) return;
        delivered_ = true;
        // A reject stores an empty value; complete checks error_ first, so value_ is read only
        // after a resolve.
        value_ = std::move(value);
        error_ = error;
        if (waiter_) complete(std::exchange(waiter_, {}));
    }

    void await(Continuation<T> waiter) {
        // A value that came before the reader is kept and handed over at once.
        if (delivered_) complete(std::move(waiter));
        else waiter_ = std::move(waiter);
    }

    void complete(Continuation<T> waiter) {
        if (error_) waiter.resumeThrowing(error_);
        else waiter.resume(std::move(*value_));
    }

    asio::strand<asio::any_io_executor> strand_;
    Continuation<T> waiter_;
    bool delivered_ = false;
    std::optional<T> value_;
    std::exception_ptr error_;
};

}  // namespace brimlet
