#include "Platform/Network/RequestSpacer.h"

#include <thread>

#include "Platform/Concurrency/ElasticThreadPool.h"

namespace brimlet {

void RequestSpacer::waitForTurn() {
    std::chrono::steady_clock::time_point slot;
    std::chrono::steady_clock::time_point now;
    {
        std::lock_guard lock(mutex_);
        now = std::chrono::steady_clock::now();
        slot = nextSlot_ > now ? nextSlot_ : now;
        nextSlot_ = slot + interval_;
    }
    if (slot <= now) return;
    // A wait for a slot is not the pool's work: it leaves its place there to
    // calls that do not use this service.
    ElasticThreadPool::Waiting waiting;
    std::this_thread::sleep_until(slot);
}

}  // namespace brimlet
