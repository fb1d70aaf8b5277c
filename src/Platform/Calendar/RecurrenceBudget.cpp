/*
 * Counts steps up to the maximum and checks the stop token on each one; once take refuses, cut_
 * stays set and every later call refuses at once.
 */
#include "Platform/Calendar/RecurrenceBudget.h"

#include <utility>

namespace brimlet {

RecurrenceBudget::RecurrenceBudget(std::stop_token stop, std::size_t maximum)
    : stop_(std::move(stop)), maximum_(maximum) {}

bool RecurrenceBudget::take() {
    if (cut_) return false;
    if (stop_.stop_requested()) abandoned_ = true;
    if (abandoned_ || taken_ == maximum_) {
        cut_ = true;
        return false;
    }
    ++taken_;
    return true;
}

}  // namespace brimlet
