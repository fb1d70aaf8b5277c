/*
 * take counts a slot under the mutex and returns a Slot that keeps this object alive and gives the
 * count back when destroyed.
 */
#include "Platform/Concurrency/CountedSlots.h"

namespace brimlet {

std::shared_ptr<CountedSlots> CountedSlots::make(std::size_t count) {
    return std::shared_ptr<CountedSlots>(new CountedSlots(count));
}

std::shared_ptr<CountedSlots::Slot> CountedSlots::take() {
    {
        std::lock_guard lock(mutex_);
        // When every slot is taken, take returns nullptr at once rather than waiting.
        if (taken_ >= count_) return nullptr;
        ++taken_;
    }
    return std::make_shared<Slot>(shared_from_this());
}

std::size_t CountedSlots::takenCount() const {
    std::lock_guard lock(mutex_);
    return taken_;
}

void CountedSlots::giveBack() {
    std::lock_guard lock(mutex_);
    --taken_;
}

}  // namespace brimlet
