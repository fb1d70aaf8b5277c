/*
 * take clamps the request to the capacity, then under the mutex either deducts it at once or
 * queues a Waiter whose OneShot a later giveBack resolves. Either way the caller ends up with a
 * Share, which returns its amount through giveBack when it is destroyed or moved over. A request
 * is granted at once only while nobody waits, so order of arrival holds.
 */
#include "Platform/Concurrency/AsyncBudget.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <asio/this_coro.hpp>

namespace brimlet {

AsyncBudget::Share::Share(std::shared_ptr<AsyncBudget> budget, std::size_t amount)
    : budget_(std::move(budget)), amount_(amount) {}

AsyncBudget::Share::Share(Share&& other) noexcept
    : budget_(std::move(other.budget_)), amount_(std::exchange(other.amount_, 0)) {}

// The share this one held goes back to the budget before the other's is taken over; otherwise its
// amount would never be returned.
AsyncBudget::Share& AsyncBudget::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        giveBack();
        budget_ = std::move(other.budget_);
        amount_ = std::exchange(other.amount_, 0);
    }
    return *this;
}

AsyncBudget::Share::~Share() { giveBack(); }

void AsyncBudget::Share::giveBack() {
    // Clearing budget_ makes a second call do nothing, so a moved-from or already returned Share
    // never gives its amount back twice.
    if (budget_) std::exchange(budget_, nullptr)->giveBack(std::exchange(amount_, 0));
}

std::shared_ptr<AsyncBudget> AsyncBudget::make(std::size_t capacity) {
    return std::shared_ptr<AsyncBudget>(new AsyncBudget(capacity));
}

AsyncBudget::AsyncBudget(std::size_t capacity) : capacity_(capacity), available_(capacity) {}

std::size_t AsyncBudget::available() const {
    std::lock_guard lock(mutex_);
    return available_;
}

std::size_t AsyncBudget::waiterCount() const {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

asio::awaitable<AsyncBudget::Share> AsyncBudget::take(std::size_t amount) {
    // With capacity 10, take(25) asks for 10 and waits until all 10 are free; unclamped, it could
    // never be granted.
    amount = std::min(amount, capacity_);
    auto executor = co_await asio::this_coro::executor;
    std::shared_ptr<OneShot<bool>> granted;
    {
        std::lock_guard lock(mutex_);
        // With 5 available and a front waiter wanting 8, a new request for 3 still queues behind
        // it instead of overtaking.
        if (waiters_.empty() && available_ >= amount) {
            available_ -= amount;
        } else {
            granted = OneShot<bool>::make(executor);
            waiters_.push_back({amount, granted});
        }
    }
    // When this resumes, giveBack has already deducted the amount for this waiter.
    if (granted) co_await granted->wait();
    co_return Share(shared_from_this(), amount);
}

// Hands what became free to the waiters at the front, in order.
void AsyncBudget::giveBack(std::size_t amount) {
    std::vector<std::shared_ptr<OneShot<bool>>> ready;
    {
        std::lock_guard lock(mutex_);
        available_ += amount;
        // With 2 available and 4 given back, 6 are free: a front waiter wanting 5 is granted,
        // leaving 1, and the next, wanting 3, keeps waiting.
        while (!waiters_.empty() && waiters_.front().amount <= available_) {
            available_ -= waiters_.front().amount;
            ready.push_back(std::move(waiters_.front().granted));
            waiters_.pop_front();
        }
    }
    // Resolved after the lock is released; each resolve only dispatches onto its OneShot's strand.
    for (auto& waiter : ready) waiter->resolve(true);
}

}  // namespace brimlet
