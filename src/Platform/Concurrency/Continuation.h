#pragma once

#include <exception>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/associated_executor.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>

#include "Platform/Concurrency/UniqueFunction.h"

namespace brimlet {

// A suspended waiter that is resumed exactly once, with a value or an error.
// The waiter resumes on its own executor, which is kept busy meanwhile so that
// its event loop does not run out of work while the waiter sleeps.
template <class T>
class Continuation {
public:
    Continuation() = default;

    template <class Handler>
    explicit Continuation(Handler handler) {
        auto executor = asio::prefer(asio::get_associated_executor(handler),
                                     asio::execution::outstanding_work.tracked);
        resume_ = [handler = std::move(handler), executor](std::exception_ptr error, T value) mutable {
            asio::post(executor, [handler = std::move(handler), error = std::move(error),
                                  value = std::move(value)]() mutable {
                handler(std::move(error), std::move(value));
            });
        };
    }

    explicit operator bool() const { return static_cast<bool>(resume_); }

    void resume(T value) { take()(nullptr, std::move(value)); }
    void resumeThrowing(std::exception_ptr error) { take()(std::move(error), T{}); }

private:
    UniqueFunction<void(std::exception_ptr, T)> take() { return std::exchange(resume_, {}); }

    UniqueFunction<void(std::exception_ptr, T)> resume_;
};

}  // namespace brimlet
