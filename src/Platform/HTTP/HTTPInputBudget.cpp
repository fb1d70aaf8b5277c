/*
 * Counts request bytes held against one shared capacity. A Hold grows by asking its budget to take
 * bytes, which succeeds or fails as a whole, and it gives its entire amount back when it is
 * released, assigned over or destroyed.
 */
#include "Platform/HTTP/HTTPInputBudget.h"

#include <utility>

namespace brimlet {

HTTPInputBudget::Hold::Hold(Hold&& other) noexcept
    : budget_(std::move(other.budget_)), amount_(std::exchange(other.amount_, 0)) {}

// This hold's own bytes are given back before it takes over the other's amount; the moved-from
// hold is left with zero, so its destructor returns nothing.
HTTPInputBudget::Hold& HTTPInputBudget::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        release();
        budget_ = std::move(other.budget_);
        amount_ = std::exchange(other.amount_, 0);
    }
    return *this;
}

bool HTTPInputBudget::Hold::grow(std::size_t bytes) {
    if (!budget_ || !budget_->take(bytes)) return false;
    amount_ += bytes;
    return true;
}

void HTTPInputBudget::Hold::release() {
    if (budget_ && amount_ > 0) budget_->giveBack(std::exchange(amount_, 0));
}

std::shared_ptr<HTTPInputBudget> HTTPInputBudget::make(std::size_t capacity) {
    return std::shared_ptr<HTTPInputBudget>(new HTTPInputBudget(capacity));
}

bool HTTPInputBudget::take(std::size_t bytes) {
    std::size_t current = held_.load();
    do {
        // The check subtracts from capacity so that current + bytes cannot overflow; held never
        // exceeds capacity, so the subtraction does not wrap. E.g. capacity 100 and held 90: 10
        // bytes fit, 11 do not. A failed exchange reloads current, and the check runs again on it.
        if (bytes > capacity_ - current) return false;
    } while (!held_.compare_exchange_weak(current, current + bytes));
    return true;
}

}  // namespace brimlet
