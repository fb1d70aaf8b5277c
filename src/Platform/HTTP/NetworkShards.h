#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace brimlet {

// The network threads that serve connections: each runs an io_context of its
// own (one thread per context; sharing a context among threads with strands
// is slower), and each connection lives on one of them for its whole life.
class NetworkShards {
public:
    // As many as the machine has cores, at most 4.
    static unsigned defaultCount();

    explicit NetworkShards(unsigned count);
    // Stops first, when stop() was not called. Its owner stops it before
    // letting go: a connection holds the shards until its memory goes, on a
    // shard thread, which cannot join itself.
    ~NetworkShards();
    NetworkShards(const NetworkShards&) = delete;
    NetworkShards& operator=(const NetworkShards&) = delete;

    // The shards in turn; thread-safe.
    asio::any_io_executor next();
    std::size_t count() const { return shards_.size(); }

    // Stops the threads and waits for them (never call it on one of them),
    // then drops every handler still queued, so that what those hold (a
    // connection waiting on another thread) is released while the contexts
    // still exist. Idempotent.
    void stop();

private:
    // An io_context whose pending handlers can be dropped before it is
    // destroyed.
    class Context : public asio::io_context {
    public:
        Context() : asio::io_context(1) {}
        using asio::execution_context::shutdown;
    };
    struct Shard {
        Context context;
        asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
        std::thread thread;
    };

    std::vector<std::unique_ptr<Shard>> shards_;
    std::atomic<std::size_t> next_{0};
    bool stopped_ = false;
};

}  // namespace brimlet
