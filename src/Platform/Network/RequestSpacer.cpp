#include "Platform/Network/RequestSpacer.h"

#include <thread>

namespace brimlet {

void RequestSpacer::waitForTurn() {
    std::chrono::steady_clock::time_point slot;
    {
        std::lock_guard lock(mutex_);
        auto now = std::chrono::steady_clock::now();
        slot = nextSlot_ > now ? nextSlot_ : now;
        nextSlot_ = slot + interval_;
    }
    std::this_thread::sleep_until(slot);
}

}  // namespace brimlet
