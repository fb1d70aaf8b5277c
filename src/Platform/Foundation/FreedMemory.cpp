#include "Platform/Foundation/FreedMemory.h"

#include <malloc.h>

#include <utility>

namespace brimlet {

FreedMemory::FreedMemory(std::chrono::milliseconds quiet) : quiet_(quiet) {}

FreedMemory::~FreedMemory() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    for (auto& then : afterRelease_) then();
}

void FreedMemory::noteListing(std::size_t items) {
    if (items >= largeListing) noteRelease();
}

void FreedMemory::noteRelease() {
    std::lock_guard lock(mutex_);
    due_ = std::chrono::steady_clock::now() + quiet_;
    startHelper();
}

void FreedMemory::releaseThen(std::function<void()> then) {
    std::lock_guard lock(mutex_);
    afterRelease_.push_back(std::move(then));
    startHelper();
}

void FreedMemory::startHelper() {
    if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    changed_.notify_one();
}

void FreedMemory::releaseNowFor(std::unique_lock<std::mutex>& lock) {
    auto waiting = std::exchange(afterRelease_, {});
    lock.unlock();
    ::malloc_trim(0);
    for (auto& then : waiting) then();
    lock.lock();
}

void FreedMemory::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!afterRelease_.empty()) {
            releaseNowFor(lock);
            continue;
        }
        if (!due_) {
            changed_.wait(lock, stop, [this] { return due_.has_value() || !afterRelease_.empty(); });
            continue;
        }
        auto due = *due_;
        if (changed_.wait_until(lock, stop, due, [this, due] { return due_ != due || !afterRelease_.empty(); }))
            continue;
        if (stop.stop_requested()) break;
        due_.reset();
        lock.unlock();
        ::malloc_trim(0);
        lock.lock();
    }
}

}  // namespace brimlet
