#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

namespace brimlet {

// A fixed number of slots that holders on any thread take and give back: a
// holder keeps its slot for as long as it keeps the Slot, which may outlive
// whoever handed it out.
class CountedSlots : public std::enable_shared_from_this<CountedSlots> {
public:
    // One taken slot, given back when destroyed.
    class Slot {
    public:
        explicit Slot(std::shared_ptr<CountedSlots> slots) : slots_(std::move(slots)) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { slots_->giveBack(); }

    private:
        std::shared_ptr<CountedSlots> slots_;
    };

    static std::shared_ptr<CountedSlots> make(std::size_t count);

    // A free slot; nullptr when every slot is taken.
    std::shared_ptr<Slot> take();
    std::size_t takenCount() const;
    std::size_t count() const { return count_; }

private:
    explicit CountedSlots(std::size_t count) : count_(count) {}
    void giveBack();

    const std::size_t count_;
    mutable std::mutex mutex_;
    std::size_t taken_ = 0;
};

}  // namespace brimlet
