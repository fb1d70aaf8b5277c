#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace brimlet {

// The C library keeps the memory that work frees (a calendar file's parsed
// tree, a large request's parsed body) for later use, each thread in an
// arena of its own, so the process would stay at its largest size. Once no
// work has ended for a quiet spell, a helper thread hands the memory freed
// in every arena back to the system; during a burst nothing is released, so
// no call pays for faulting the memory in again. Safe to use from any
// thread.
class FreedMemory {
public:
    // `release` hands the freed memory back (the C library's trim of every
    // arena unless given: a seam for tests).
    explicit FreedMemory(std::chrono::milliseconds quiet = std::chrono::seconds(1),
                         std::function<void()> release = {});
    ~FreedMemory();
    FreedMemory(const FreedMemory&) = delete;
    FreedMemory& operator=(const FreedMemory&) = delete;

    // Notes that work ended that may have freed memory: (re)starts the quiet
    // spell. Takes no lock and wakes no thread while a spell is already
    // awaited, so every call can note it. The helper thread starts with the
    // first release.
    void noteRelease();
    // Hands the freed memory back at once, on the helper thread, then calls
    // `then` there: for work that must not start before the memory another
    // piece of work freed is back with the system. Called at the latest when
    // this object goes.
    void releaseThen(std::function<void()> then);

private:
    using Clock = std::chrono::steady_clock;

    void startHelper();
    void releaseNowFor(std::unique_lock<std::mutex>& lock);
    // Waits out the quiet spell of the last release; true when it passed
    // with no release after it (the spell is then no longer awaited).
    bool quietSpellPassed(std::unique_lock<std::mutex>& lock, std::stop_token stop);
    void run(std::stop_token stop);

    const std::chrono::milliseconds quiet_;
    const std::function<void()> release_;
    // The last release, in the clock's ticks, and whether the helper awaits
    // its quiet spell.
    std::atomic<Clock::rep> lastRelease_{0};
    std::atomic<bool> awaited_{false};
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<std::function<void()>> afterRelease_;
    std::jthread thread_;
};

}  // namespace brimlet
