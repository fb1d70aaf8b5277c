#include "Platform/Concurrency/ElasticThreadPool.h"

#include <system_error>
#include <thread>

namespace brimlet {

struct ElasticThreadPool::State : std::enable_shared_from_this<State> {
    State(std::size_t maximum, std::chrono::milliseconds idle, std::shared_ptr<const void> held,
          std::shared_ptr<FreedMemory> freed)
        : maximumWorking(maximum), idleTime(idle), heldByThreads(std::move(held)), freedMemory(std::move(freed)) {}

    // Threads that count against the bound: every thread not in a Waiting scope.
    std::size_t working() const { return threads - waiting; }

    const std::size_t maximumWorking;
    const std::chrono::milliseconds idleTime;
    const std::shared_ptr<const void> heldByThreads;
    const std::shared_ptr<FreedMemory> freedMemory;
    asio::execution_context context;

    std::mutex mutex;
    std::condition_variable jobAdded;
    std::condition_variable threadEnded;
    std::deque<UniqueFunction<void()>> jobs;
    std::size_t threads = 0;
    std::size_t idle = 0;
    std::size_t waiting = 0;
    bool stopped = false;
};

thread_local ElasticThreadPool::State* ElasticThreadPool::currentThreadPool_ = nullptr;

asio::execution_context& ElasticThreadPool::Executor::query(asio::execution::context_t) const noexcept {
    return state_->context;
}

ElasticThreadPool::ElasticThreadPool(std::size_t maximumThreads, std::chrono::milliseconds idleTime,
                                     std::shared_ptr<const void> heldByThreads,
                                     std::shared_ptr<FreedMemory> freedMemory)
    : state_(std::make_shared<State>(maximumThreads == 0 ? 1 : maximumThreads, idleTime, std::move(heldByThreads),
                                     std::move(freedMemory))) {}

ElasticThreadPool::~ElasticThreadPool() { stop(); }

void ElasticThreadPool::stop() {
    std::deque<UniqueFunction<void()>> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopped = true;
        dropped.swap(state_->jobs);
    }
    state_->jobAdded.notify_all();
    // Released outside the lock: a job's captures may post elsewhere as they go.
    dropped.clear();
}

bool ElasticThreadPool::waitForThreadsToEnd(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(state_->mutex);
    return state_->threadEnded.wait_until(lock, deadline, [this] { return state_->threads == 0; });
}

std::size_t ElasticThreadPool::threadCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->threads;
}

void ElasticThreadPool::submit(const std::shared_ptr<State>& state, UniqueFunction<void()> job) {
    {
        std::lock_guard lock(state->mutex);
        if (state->stopped) return;  // dropped as the queued jobs were (released after the lock)
        state->jobs.push_back(std::move(job));
        startThreadIfNeeded(state);
    }
    state->jobAdded.notify_one();
}

// Called with the lock held. When every idle thread already has a job to
// take, one more thread, if the bound allows.
void ElasticThreadPool::startThreadIfNeeded(const std::shared_ptr<State>& state) {
    if (state->jobs.size() > state->idle && state->working() < state->maximumWorking) startThread(state);
}

// Called with the lock held.
void ElasticThreadPool::startThread(const std::shared_ptr<State>& state) {
    ++state->threads;
    // Detached: a thread ends on its own when idle, and an abandoned one must
    // be able to outlive the pool; its end is counted in the state instead.
    try {
        std::thread([state] { runThread(state); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had now (a system limit): the job waits for one of
        // the threads there are.
        --state->threads;
    }
}

void ElasticThreadPool::runThread(const std::shared_ptr<State>& state) {
    currentThreadPool_ = state.get();
    std::unique_lock lock(state->mutex);
    while (!state->stopped) {
        if (state->jobs.empty()) {
            ++state->idle;
            const bool woken = state->jobAdded.wait_for(lock, state->idleTime,
                                                        [&] { return state->stopped || !state->jobs.empty(); });
            --state->idle;
            if (!woken) break;
            continue;
        }
        {
            UniqueFunction<void()> job = std::move(state->jobs.front());
            state->jobs.pop_front();
            lock.unlock();
            job();
        }
        // After the job and its captures are gone.
        if (state->freedMemory) state->freedMemory->noteRelease();
        lock.lock();
    }
    --state->threads;
    state->threadEnded.notify_all();
}

ElasticThreadPool::Waiting::Waiting() : state_(currentThreadPool_) {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    ++state_->waiting;
    // The place this thread leaves goes to a job that waits for one.
    startThreadIfNeeded(state_->shared_from_this());
}

ElasticThreadPool::Waiting::~Waiting() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    --state_->waiting;
}

}  // namespace brimlet
