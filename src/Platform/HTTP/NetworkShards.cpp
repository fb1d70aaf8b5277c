/*
 * Starts one thread per shard, each running its own io_context until stop(), and hands out the
 * shard executors in round-robin order.
 */
#include "Platform/HTTP/NetworkShards.h"

#include <algorithm>

namespace brimlet {

// hardware_concurrency may return 0, and the clamp turns that into 1.
unsigned NetworkShards::defaultCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

NetworkShards::NetworkShards(unsigned count) {
    // A count of 0 still makes one shard, so the modulo in next() never divides by zero.
    for (unsigned i = 0; i < std::max(count, 1u); ++i) {
        auto shard = std::make_unique<Shard>();
        // The shard's work guard keeps run() from returning while no work is queued.
        shard->thread = std::thread([context = &shard->context] { context->run(); });
        shards_.push_back(std::move(shard));
    }
}

NetworkShards::~NetworkShards() { stop(); }

asio::any_io_executor NetworkShards::next() {
    std::size_t index = next_.fetch_add(1, std::memory_order_relaxed) % shards_.size();
    return shards_[index]->context.get_executor();
}

void NetworkShards::stop() {
    if (stopped_) return;
    stopped_ = true;
    for (auto& shard : shards_) {
        // The guard is reset and the context stopped before any join; otherwise run() would never
        // return.
        shard->work.reset();
        shard->context.stop();
    }
    for (auto& shard : shards_) {
        if (shard->thread.joinable()) shard->thread.join();
    }
    // Runs only after every thread has joined, so no handler is running while queued ones are
    // destroyed.
    for (auto& shard : shards_) shard->context.shutdown();
}

}  // namespace brimlet
