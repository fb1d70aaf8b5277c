#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace brimlet {

// The C library keeps the memory that a large piece of work frees (a
// calendar listing's parsed files and answer, a large request's parsed body)
// for later use, so the process would stay at its largest size. Once large
// work has stopped for a quiet spell, a helper thread hands that memory back
// to the system; during a burst nothing is released, so no call pays for
// faulting the memory in again. Safe to use from any thread.
class FreedMemory {
public:
    // Listings of at least this many items are large.
    static constexpr std::size_t largeListing = 1000;

    explicit FreedMemory(std::chrono::milliseconds quiet = std::chrono::seconds(1));
    ~FreedMemory();
    FreedMemory(const FreedMemory&) = delete;
    FreedMemory& operator=(const FreedMemory&) = delete;

    // Notes a listing of that many items; a large one counts as a release.
    void noteListing(std::size_t items);
    // Notes that large work freed its memory: (re)starts the quiet spell. The
    // helper thread starts with the first release.
    void noteRelease();
    // Hands the freed memory back at once, on the helper thread, then calls
    // `then` there: for work that must not start before the memory another
    // piece of work freed is back with the system (each thread allocates
    // from an arena of its own, which keeps what it freed). Called at the
    // latest when this object goes.
    void releaseThen(std::function<void()> then);

private:
    void startHelper();
    void releaseNowFor(std::unique_lock<std::mutex>& lock);
    void run(std::stop_token stop);

    std::chrono::milliseconds quiet_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<std::chrono::steady_clock::time_point> due_;
    std::vector<std::function<void()>> afterRelease_;
    std::jthread thread_;
};

}  // namespace brimlet
