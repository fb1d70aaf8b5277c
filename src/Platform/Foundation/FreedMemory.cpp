/*
 * Holds back handing freed heap memory to the system until a quiet spell passes with no noted
 * release, on one helper thread started on first use. noteRelease stamps lastRelease_ and raises
 * awaited_. The helper then sleeps until the stamp plus quiet_ has passed with no newer stamp, and
 * calls release_ with the mutex dropped. releaseThen queues callbacks that skip the wait. The
 * mutex guards the queue and the thread handle; the stamp and awaited_ are atomics read without
 * it.
 */
#include "Platform/Foundation/FreedMemory.h"

#include <malloc.h>

#include <utility>

namespace brimlet {

FreedMemory::FreedMemory(std::chrono::milliseconds quiet, std::function<void()> release)
    : quiet_(quiet), release_(release ? std::move(release) : [] { ::malloc_trim(0); }) {}

FreedMemory::~FreedMemory() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    // Callbacks still queued once the helper has stopped run here, on the destroying thread, with
    // no release before them.
    for (auto& then : afterRelease_) then();
}

void FreedMemory::noteRelease() {
    lastRelease_.store(Clock::now().time_since_epoch().count());
    // The helper stops awaiting a spell before it reads the last release
    // once more, so either it sees this release or this sees it stopped.
    if (awaited_.load()) return;
    std::lock_guard lock(mutex_);
    if (awaited_.load()) return;
    awaited_.store(true);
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
    // Taking the whole queue leaves callbacks queued during the release for the next round. The
    // lock is dropped so that callers of noteRelease and releaseThen do not wait on the trim.
    auto waiting = std::exchange(afterRelease_, {});
    lock.unlock();
    release_();
    for (auto& then : waiting) then();
    lock.lock();
}

bool FreedMemory::quietSpellPassed(std::unique_lock<std::mutex>& lock, std::stop_token stop) {
    auto due = Clock::time_point(Clock::duration(lastRelease_.load())) + quiet_;
    if (Clock::now() < due) {
        // The wait ends at the due time, on stop, or when a callback is queued. Returning false
        // makes run read the stamp again: with a quiet spell of 1 s and releases at 0 and 0.6 s,
        // the trim comes at 1.6 s.
        changed_.wait_until(lock, stop, due, [this] { return !afterRelease_.empty(); });
        return false;
    }
    awaited_.store(false);
    if (Clock::time_point(Clock::duration(lastRelease_.load())) + quiet_ <= Clock::now()) return true;
    awaited_.store(true);  // a release came meanwhile: its spell is awaited
    return false;
}

void FreedMemory::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!afterRelease_.empty()) {
            releaseNowFor(lock);
            continue;
        }
        if (!awaited_.load()) {
            changed_.wait(lock, stop, [this] { return awaited_.load() || !afterRelease_.empty(); });
            continue;
        }
        if (!quietSpellPassed(lock, stop) || stop.stop_requested()) continue;
        lock.unlock();
        release_();
        lock.lock();
    }
}

}  // namespace brimlet
