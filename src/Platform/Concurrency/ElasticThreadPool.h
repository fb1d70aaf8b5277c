#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include <asio/execution.hpp>
#include <asio/execution_context.hpp>

#include "Platform/Concurrency/UniqueFunction.h"
#include "Platform/Foundation/FreedMemory.h"

namespace brimlet {

// A thread pool for work that mostly waits (a script, a web service, a
// consent question): a job never waits for another job while the pool has
// fewer than `maximumThreads` working. A job that finds every thread busy
// starts a new one; a thread that has had nothing to do for `idleTime` ends.
// Past the bound, jobs wait their turn in order.
//
// A thread that waits for something other than the pool's own work (a
// request spacing slot) can say so with a `Waiting` scope: while it lasts,
// that thread does not count against the bound, so a queue of such waits
// never holds up other work.
//
// Each job's end is noted to `freedMemory`, when given, so the memory a job
// freed is handed back once the pool's work has stopped for a while.
//
// Every thread holds the pool's state, and with it `heldByThreads`: a thread
// still running a job after `stop()` (abandoned by its owner) never touches
// freed memory, nor what its job completes into.
class ElasticThreadPool {
    struct State;

public:
    static constexpr std::chrono::milliseconds defaultIdleTime{10000};

    // An Asio executor that runs each function as a job of the pool (never
    // inline).
    class Executor {
    public:
        explicit Executor(std::shared_ptr<State> state) : state_(std::move(state)) {}

        asio::execution_context& query(asio::execution::context_t) const noexcept;
        static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept {
            return asio::execution::blocking.never;
        }
        Executor require(asio::execution::blocking_t::never_t) const noexcept { return *this; }

        template <class Function>
        void execute(Function function) const {
            submit(state_, UniqueFunction<void()>(std::move(function)));
        }

        bool operator==(const Executor& other) const noexcept { return state_ == other.state_; }
        bool operator!=(const Executor& other) const noexcept { return !(*this == other); }

    private:
        std::shared_ptr<State> state_;
    };

    // Marks the calling thread, when it is a thread of a pool, as waiting
    // outside the pool's work for the scope's life. Elsewhere it does nothing.
    class Waiting {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        State* state_;
    };

    explicit ElasticThreadPool(std::size_t maximumThreads, std::chrono::milliseconds idleTime = defaultIdleTime,
                               std::shared_ptr<const void> heldByThreads = {},
                               std::shared_ptr<FreedMemory> freedMemory = {});
    // Stops the pool without waiting for its threads.
    ~ElasticThreadPool();
    ElasticThreadPool(const ElasticThreadPool&) = delete;
    ElasticThreadPool& operator=(const ElasticThreadPool&) = delete;

    Executor executor() const { return Executor(state_); }

    // Takes no more jobs and drops those not started; the running ones go
    // on to their end, after which their threads end.
    void stop();
    // Waits until every thread has ended, at most until `deadline`. True when
    // none is left.
    bool waitForThreadsToEnd(std::chrono::steady_clock::time_point deadline);

    // Threads that exist now, waiting, working or idle.
    std::size_t threadCount() const;

private:
    static void submit(const std::shared_ptr<State>& state, UniqueFunction<void()> job);
    static void startThreadIfNeeded(const std::shared_ptr<State>& state);
    static void startThread(const std::shared_ptr<State>& state);
    static void runThread(const std::shared_ptr<State>& state);

    // The pool whose thread this is, for `Waiting`; none on other threads.
    static thread_local State* currentThreadPool_;

    std::shared_ptr<State> state_;
};

}  // namespace brimlet
