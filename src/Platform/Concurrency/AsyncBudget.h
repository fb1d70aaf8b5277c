#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include <asio/awaitable.hpp>

#include "Platform/Concurrency/OneShot.h"

namespace brimlet {

// A quantity that coroutines on any thread share: each takes a share of it,
// waiting without blocking its thread until that much is free, and gives it
// back when the share is destroyed. Waiters are served in order of arrival,
// so a large share is never passed over for ever by small ones. A share
// larger than the whole is taken as the whole: it waits until nothing else is
// held.
class AsyncBudget : public std::enable_shared_from_this<AsyncBudget> {
public:
    // What a holder took; given back when destroyed. Movable, not copyable.
    class Share {
    public:
        Share() = default;
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share();

        std::size_t amount() const { return amount_; }
        // True while others wait for room in the budget.
        bool othersWait() const { return budget_ && budget_->waiterCount() > 0; }

    private:
        friend class AsyncBudget;
        Share(std::shared_ptr<AsyncBudget> budget, std::size_t amount);
        void giveBack();

        std::shared_ptr<AsyncBudget> budget_;
        std::size_t amount_ = 0;
    };

    static std::shared_ptr<AsyncBudget> make(std::size_t capacity);

    // Waits until `amount` (at most the capacity) is free and takes it.
    asio::awaitable<Share> take(std::size_t amount);

    std::size_t capacity() const { return capacity_; }
    std::size_t available() const;
    std::size_t waiterCount() const;

private:
    struct Waiter {
        std::size_t amount;
        std::shared_ptr<OneShot<bool>> granted;
    };

    explicit AsyncBudget(std::size_t capacity);
    void giveBack(std::size_t amount);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::size_t available_;
    std::deque<Waiter> waiters_;
};

}  // namespace brimlet
