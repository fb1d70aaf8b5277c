#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace brimlet {

// An immutable value that one owner replaces whole and any thread reads: the
// reader gets the value as it stood at one moment and keeps it for as long as
// it holds the pointer, while the owner may already have published the next.
// The pointer is swapped and copied under a mutex held for nothing else (the
// standard library's atomic shared pointer here releases its lock after a
// load without ordering, which the thread sanitizer rightly reports).
template <class T>
class Published {
public:
    Published() = default;
    explicit Published(T value) : current_(std::make_shared<const T>(std::move(value))) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    std::shared_ptr<const T> load() const {
        std::lock_guard lock(mutex_);
        return current_;
    }

    // The previous value is released outside the lock.
    void store(T value) {
        std::shared_ptr<const T> next = std::make_shared<const T>(std::move(value));
        {
            std::lock_guard lock(mutex_);
            current_.swap(next);
        }
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const T> current_;
};

}  // namespace brimlet
