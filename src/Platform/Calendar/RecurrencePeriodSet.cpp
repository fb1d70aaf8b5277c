/*
 * Keeps the times of day from the constructor and, for each loaded period, its days and BYSETPOS
 * indices; an instance's flat index is day · times + time.
 */
#include "Platform/Calendar/RecurrencePeriodSet.h"

#include <utility>

#include "Platform/Calendar/RecurrenceParts.h"

namespace brimlet {

RecurrencePeriodSet::RecurrencePeriodSet(const RecurrenceRule& rule, const icaltimetype& start) {
    if (start.is_date) {
        // A date start has one instance a day, at midnight, whatever BYHOUR says.
        times_.push_back(0);
        return;
    }
    for (int hour : RecurrenceParts::valuesOr(rule.hours, 0, 23, start.hour))
        for (int minute : RecurrenceParts::valuesOr(rule.minutes, 0, 59, start.minute))
            for (int second : RecurrenceParts::valuesOr(rule.seconds, 0, 59, start.second))
                times_.push_back(hour * 3600 + minute * 60 + second);
}

void RecurrencePeriodSet::load(std::vector<std::chrono::sys_days> days, const RecurrenceRule& rule) {
    days_ = std::move(days);
    // Positions run over every day at every time: 3 days and 2 times give 6.
    chosen_ = RecurrenceParts::setPositions(rule, days_.size() * times_.size());
    cursor_ = 0;
    loaded_ = true;
}

bool RecurrencePeriodSet::isWalked() const {
    return cursor_ == (chosen_ ? chosen_->size() : days_.size() * times_.size());
}

// Positions are ordered by day, then time.
RecurrencePeriodSet::WallClock RecurrencePeriodSet::next() {
    std::size_t index = chosen_ ? (*chosen_)[cursor_] : cursor_;
    ++cursor_;
    // With 2 times, index 3 is the second day at its second time.
    return WallClock(days_[index / times_.size()]) + std::chrono::seconds(times_[index % times_.size()]);
}

}  // namespace brimlet
