#pragma once

#include <cstddef>
#include <stop_token>

#include "Platform/Concurrency/CallCancellation.h"

namespace brimlet {

// How far one expansion of a recurring event may walk its rules: at most a
// number of steps (a period looked at, an instance given), and not one step
// more once the call it serves has been abandoned. A walk that is refused a
// step ends there, and its answer is known to be short.
class RecurrenceBudget {
public:
    // Far above what a rule needs to give the instance limit's instances (a
    // walk jumps over the periods whose time of day cannot hold one), so only
    // a rule whose instances lie years apart, with days between them that
    // fail it one by one, reaches it; well under a second of walking.
    static constexpr std::size_t maximumSteps = 1'000'000;

    explicit RecurrenceBudget(std::stop_token stop = CallCancellation::current(),
                              std::size_t maximum = maximumSteps);

    // Takes one step; false, now and after, once the steps are spent or the
    // call was abandoned.
    bool take();

    // The walk was cut: by the bound or because the call was abandoned.
    bool isCut() const { return cut_; }
    bool wasAbandoned() const { return abandoned_; }
    std::size_t stepsTaken() const { return taken_; }

private:
    std::stop_token stop_;
    std::size_t maximum_;
    std::size_t taken_ = 0;
    bool cut_ = false;
    bool abandoned_ = false;
};

}  // namespace brimlet
