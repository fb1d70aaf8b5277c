/*
 * Counts bytes held against a fixed capacity through atomics updated by compare-and-swap loops:
 * take refuses what does not fit, while add counts regardless. Each Hold records its own share and
 * gives it back when moved over, resized down, released or destroyed. A second atomic grants one
 * turn at a time.
 */
#include "Platform/HTTP/HTTPByteBudget.h"

#include <utility>

namespace brimlet {

HTTPByteBudget::Hold::Hold(Hold&& other) noexcept
    : budget_(std::move(other.budget_)), amount_(std::exchange(other.amount_, 0)) {}

HTTPByteBudget::Hold& HTTPByteBudget::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // Gives back this hold's bytes first, so none stay counted.
        release();
        budget_ = std::move(other.budget_);
        amount_ = std::exchange(other.amount_, 0);
    }
    return *this;
}

bool HTTPByteBudget::Hold::grow(std::size_t bytes) {
    if (!budget_ || !budget_->take(bytes)) return false;
    amount_ += bytes;
    return true;
}

void HTTPByteBudget::Hold::resize(std::size_t bytes) {
    if (!budget_) return;
    if (bytes > amount_) budget_->add(bytes - amount_);
    if (bytes < amount_) budget_->giveBack(amount_ - bytes);
    amount_ = bytes;
}

void HTTPByteBudget::Hold::release() {
    if (budget_ && amount_ > 0) budget_->giveBack(std::exchange(amount_, 0));
}

std::shared_ptr<HTTPByteBudget> HTTPByteBudget::make(std::size_t capacity) {
    return std::shared_ptr<HTTPByteBudget>(new HTTPByteBudget(capacity));
}

bool HTTPByteBudget::take(std::size_t bytes) {
    std::size_t current = held_.load();
    do {
        // E.g. capacity 100, held 90: a take of 20 is refused, one of 10 succeeds.
        if (bytes > capacity_ - current) return false;
    } while (!held_.compare_exchange_weak(current, current + bytes));
    return true;
}

std::int64_t HTTPByteBudget::takeTurn(std::chrono::milliseconds length) {
    auto now = std::chrono::steady_clock::now();
    std::int64_t ends = (now + length).time_since_epoch().count();
    std::int64_t current = turnEnds_.load();
    do {
        if (current > now.time_since_epoch().count()) return 0;
    } while (!turnEnds_.compare_exchange_weak(current, ends));
    return ends;
}

void HTTPByteBudget::endTurn(std::int64_t turn) {
    // Clears only while this turn is still the current one, so a late end cannot cancel a newer
    // turn.
    if (turn != 0) turnEnds_.compare_exchange_strong(turn, 0);
}

}  // namespace brimlet
