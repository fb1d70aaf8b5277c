/*
 * Tests a thread pool that starts threads on demand up to a bound and lets threads with nothing to
 * do end. It also gives a thread's place to other jobs while that thread waits outside the pool.
 * Gate jobs block on a condition variable until opened, so tests can fill the pool, observe
 * threadCount and then release the work. Later tests check that stop drops queued jobs, that a
 * FreedMemory release follows each burst of jobs, and that callOnWorker brings a worker's result
 * back to the caller's executor.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include "Platform/Concurrency/ElasticThreadPool.h"
#include "Platform/Concurrency/WorkerCall.h"
#include "Platform/Foundation/FreedMemory.h"

namespace brimlet::testing {
namespace {

using namespace std::chrono_literals;

// Jobs that block until the gate opens, counting those that started. They
// hold the gate, which may go before the pool's threads do.
class Gate : public std::enable_shared_from_this<Gate> {
public:
    // The job captures the gate by shared pointer, so it stays valid even if the test's pointer
    // goes before the pool's threads end.
    std::function<void()> blockingJob() {
        return [self = shared_from_this()] {
            std::unique_lock lock(self->mutex_);
            ++self->started_;
            // Each start wakes waitForStarted; the same condition variable then carries the wait
            // for open.
            self->changed_.notify_all();
            self->changed_.wait(lock, [&] { return self->open_; });
        };
    }

    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    // Waits (at most 20 s) until `count` jobs have started; false otherwise.
    bool waitForStarted(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return started_ >= count; });
    }

    int started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
    bool open_ = false;
};

// Polls every 5 ms and gives false once 20 s pass with the condition still false, so a stuck pool
// fails rather than hangs.
bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// stop comes first: the threads can only end once the pool is stopped and every running job has
// returned.
void expectStopToEndAllThreads(ElasticThreadPool& pool) {
    pool.stop();
    EXPECT_TRUE(pool.waitForThreadsToEnd(std::chrono::steady_clock::now() + 20s));
}

TEST(ElasticThreadPoolTests, JobsThatBlockDoNotHoldUpOthersUpToTheBound) {
    auto gate = std::make_shared<Gate>();
    ElasticThreadPool pool(12);
    for (int index = 0; index < 12; ++index) asio::post(pool.executor(), gate->blockingJob());
    // All 12 can start only if each blocking job got a thread of its own.
    EXPECT_TRUE(gate->waitForStarted(12)) << gate->started() << " of 12 started";
    EXPECT_EQ(pool.threadCount(), 12u);
    gate->open();
    expectStopToEndAllThreads(pool);
}

TEST(ElasticThreadPoolTests, JobsPastTheBoundWaitForAThreadToBeFree) {
    auto gate = std::make_shared<Gate>();
    ElasticThreadPool pool(2);
    std::atomic<int> laterRuns{0};
    for (int index = 0; index < 2; ++index) asio::post(pool.executor(), gate->blockingJob());
    ASSERT_TRUE(gate->waitForStarted(2));
    // Both threads allowed by the bound are blocked, so these jobs have to stay queued.
    for (int index = 0; index < 2; ++index) asio::post(pool.executor(), [&laterRuns] { ++laterRuns; });
    std::this_thread::sleep_for(50ms);  // only gives a wrongly started job the chance to show
    EXPECT_EQ(laterRuns, 0);
    EXPECT_EQ(pool.threadCount(), 2u);
    gate->open();
    EXPECT_TRUE(waitFor([&] { return laterRuns == 2; }));
}

TEST(ElasticThreadPoolTests, ThreadsWithNothingToDoEnd) {
    auto gate = std::make_shared<Gate>();
    ElasticThreadPool pool(4, 20ms);
    for (int index = 0; index < 4; ++index) asio::post(pool.executor(), gate->blockingJob());
    ASSERT_TRUE(gate->waitForStarted(4));
    gate->open();
    EXPECT_TRUE(waitFor([&] { return pool.threadCount() == 0; })) << pool.threadCount() << " threads left";
    // A job after that starts a thread again.
    std::atomic<bool> ran{false};
    asio::post(pool.executor(), [&ran] { ran = true; });
    EXPECT_TRUE(waitFor([&] { return ran.load(); }));
}

// The other job is queued before the wait begins: the place is handed over
// as the wait begins, not only to jobs that come later.
TEST(ElasticThreadPoolTests, AThreadWaitingOutsideThePoolLeavesItsPlaceToOtherJobs) {
    auto working = std::make_shared<Gate>();
    auto waitingOutside = std::make_shared<Gate>();
    ElasticThreadPool pool(1);
    // On a pool of one thread, the job first blocks as working, then creates a Waiting guard and
    // blocks again outside the pool.
    asio::post(pool.executor(), [work = working->blockingJob(), wait = waitingOutside->blockingJob()] {
        work();
        // While this guard lives, the thread's place is given up, so the job queued earlier can
        // run despite the bound of one.
        ElasticThreadPool::Waiting waiting;
        wait();
    });
    ASSERT_TRUE(working->waitForStarted(1));
    std::atomic<bool> ran{false};
    asio::post(pool.executor(), [&ran] { ran = true; });
    working->open();
    ASSERT_TRUE(waitingOutside->waitForStarted(1));
    // ran turns true only if the queued job ran while the first thread still blocks in wait.
    EXPECT_TRUE(waitFor([&] { return ran.load(); }));
    waitingOutside->open();
    expectStopToEndAllThreads(pool);
}

TEST(ElasticThreadPoolTests, StopDropsJobsNotStartedAndTheRunningOnesEndTheirThreads) {
    auto gate = std::make_shared<Gate>();
    ElasticThreadPool pool(1);
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    asio::post(pool.executor(), gate->blockingJob());
    ASSERT_TRUE(gate->waitForStarted(1));
    // Posted while the single thread is blocked, so it is still queued when stop comes and must be
    // dropped.
    asio::post(pool.executor(), [dropped] { *dropped = false; });
    *dropped = true;
    pool.stop();
    // A job posted after stop must be dropped as well.
    asio::post(pool.executor(), [dropped] { *dropped = false; });
    // The blocked job still holds its thread, so the threads cannot all have ended within 20 ms.
    EXPECT_FALSE(pool.waitForThreadsToEnd(std::chrono::steady_clock::now() + 20ms));
    gate->open();
    EXPECT_TRUE(pool.waitForThreadsToEnd(std::chrono::steady_clock::now() + 20s));
    EXPECT_TRUE(*dropped);
}

// Whatever a job is, the memory it freed is handed back once the jobs stop:
// after each burst of jobs, on threads that come and go, a release follows
// that saw every job of the burst ended.
TEST(ElasticThreadPoolTests, WhatAnyJobFreedIsHandedBackOnceTheJobsStop) {
    struct Counts {
        std::mutex mutex;
        std::condition_variable released;
        std::atomic<int> ended{0};
        int seenByRelease = -1;
    };
    auto counts = std::make_shared<Counts>();
    // Each release records how many jobs had ended when it ran, and notifies the waiting test.
    auto freedMemory = std::make_shared<FreedMemory>(1ms, [counts] {
        std::lock_guard lock(counts->mutex);
        counts->seenByRelease = counts->ended.load();
        counts->released.notify_all();
    });
    // Eight threads that end when idle, so threads come and go between bursts; the third argument
    // is left at its default.
    ElasticThreadPool pool(8, 5ms, {}, freedMemory);
    constexpr int jobsPerBurst = 16;
    for (int burst = 1; burst <= 100; ++burst) {
        for (int job = 0; job < jobsPerBurst; ++job) asio::post(pool.executor(), [counts] { ++counts->ended; });
        std::unique_lock lock(counts->mutex);
        // For burst 3, the release must have seen 3 * 16 = 48 ended jobs. A release that came
        // before the last job ended records fewer, so a later release must follow.
        ASSERT_TRUE(counts->released.wait_for(lock, 20s, [&] { return counts->seenByRelease == burst * jobsPerBurst; }))
            << "burst " << burst << ": the last release saw " << counts->seenByRelease << " jobs ended";
    }
    pool.stop();
    EXPECT_TRUE(pool.waitForThreadsToEnd(std::chrono::steady_clock::now() + 20s));
}

TEST(ElasticThreadPoolTests, ACallOnAWorkerResumesOnItsOwnExecutorWithTheValue) {
    ElasticThreadPool pool(2);
    asio::io_context caller;
    std::thread::id workerThread;
    std::optional<int> value;
    auto call = [&]() -> asio::awaitable<void> {
        auto work = [&workerThread] {
            workerThread = std::this_thread::get_id();
            return 42;
        };
        // callOnWorker runs work on a pool thread and resumes this coroutine on caller's
        // io_context with the returned 42.
        value = co_await callOnWorker<int>(pool.executor(), std::move(work));
    };
    asio::co_spawn(caller, call(), asio::detached);
    // run_for drives the caller's context on the test thread for at most 20 s.
    caller.run_for(20s);
    EXPECT_EQ(value, 42);
    // The work ran on a pool thread, not on the test thread that runs caller.
    EXPECT_NE(workerThread, std::this_thread::get_id());
}

}  // namespace
}  // namespace brimlet::testing
