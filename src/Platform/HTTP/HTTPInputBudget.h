#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace brimlet {

// The bytes of request input that the connections of one application hold at
// once: each request's head and body, from their first byte until the request
// has been answered. A request takes its bytes as they arrive; bytes that do
// not fit are refused, never waited for, so that no number of connections can
// make the input held pass the capacity. Safe from any thread.
class HTTPInputBudget : public std::enable_shared_from_this<HTTPInputBudget> {
public:
    // What one request holds; given back when released or destroyed.
    class Hold {
    public:
        Hold() = default;
        explicit Hold(std::shared_ptr<HTTPInputBudget> budget) : budget_(std::move(budget)) {}
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }

        // Takes `bytes` more; false, taking nothing, when they do not fit.
        bool grow(std::size_t bytes);
        void release();
        std::size_t amount() const { return amount_; }

    private:
        std::shared_ptr<HTTPInputBudget> budget_;
        std::size_t amount_ = 0;
    };

    static std::shared_ptr<HTTPInputBudget> make(std::size_t capacity);

    // An empty hold on this budget.
    Hold hold() { return Hold(shared_from_this()); }
    std::size_t capacity() const { return capacity_; }
    std::size_t held() const { return held_.load(); }

private:
    explicit HTTPInputBudget(std::size_t capacity) : capacity_(capacity) {}
    bool take(std::size_t bytes);
    void giveBack(std::size_t bytes) { held_.fetch_sub(bytes); }

    const std::size_t capacity_;
    std::atomic<std::size_t> held_{0};
};

}  // namespace brimlet
