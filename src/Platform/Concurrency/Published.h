#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace brimlet {

// An immutable value that one owner replaces whole and any thread reads: the
// reader gets the value as it stood at one moment and keeps it for as long as
// it holds the pointer, while the owner may already have published the next.
template <class T>
class Published {
public:
    Published() = default;
    explicit Published(T value) : current_(std::make_shared<const T>(std::move(value))) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    std::shared_ptr<const T> load() const { return current_.load(std::memory_order_acquire); }
    void store(T value) { current_.store(std::make_shared<const T>(std::move(value)), std::memory_order_release); }

private:
    std::atomic<std::shared_ptr<const T>> current_;
};

}  // namespace brimlet
