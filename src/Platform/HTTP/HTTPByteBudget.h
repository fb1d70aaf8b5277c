#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace brimlet {

// Bytes that the connections of one application hold at once, counted against
// a capacity: request input (each request's head and body, from their first
// byte until the request has been answered), or answers written and not yet
// taken by their clients. Input takes its bytes as they arrive; bytes that do
// not fit are refused, never waited for, so that no number of connections can
// make the input held pass the capacity. An answer is already made when it is
// counted: it is held whatever the capacity, and no request is run while the
// capacity is passed. Safe from any thread.
class HTTPByteBudget : public std::enable_shared_from_this<HTTPByteBudget> {
public:
    // What one request or connection holds; given back when released or
    // destroyed.
    class Hold {
    public:
        Hold() = default;
        explicit Hold(std::shared_ptr<HTTPByteBudget> budget) : budget_(std::move(budget)) {}
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }

        // Takes `bytes` more; false, taking nothing, when they do not fit.
        bool grow(std::size_t bytes);
        // Holds exactly `bytes` from now on, whether they fit or not.
        void resize(std::size_t bytes);
        void release();
        std::size_t amount() const { return amount_; }

    private:
        std::shared_ptr<HTTPByteBudget> budget_;
        std::size_t amount_ = 0;
    };

    static std::shared_ptr<HTTPByteBudget> make(std::size_t capacity);

    // An empty hold on this budget.
    Hold hold() { return Hold(shared_from_this()); }
    std::size_t capacity() const { return capacity_; }
    std::size_t held() const { return held_.load(); }
    bool exceeded() const { return held() > capacity_; }

    // Requests that waited for room are let in one at a time, so that the
    // room one closed connection frees is not taken by every waiting request
    // at once: a turn lasts until its request's answer is made and counted,
    // or `length` at most (a call may take long). Returns the turn to give
    // back, or 0 when another turn is under way.
    std::int64_t takeTurn(std::chrono::milliseconds length);
    void endTurn(std::int64_t turn);

private:
    explicit HTTPByteBudget(std::size_t capacity) : capacity_(capacity) {}
    bool take(std::size_t bytes);
    void add(std::size_t bytes) { held_.fetch_add(bytes); }
    void giveBack(std::size_t bytes) { held_.fetch_sub(bytes); }

    const std::size_t capacity_;
    std::atomic<std::size_t> held_{0};
    // When the turn under way ends (steady clock ticks); 0 when none is.
    std::atomic<std::int64_t> turnEnds_{0};
};

}  // namespace brimlet
