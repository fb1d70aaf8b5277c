#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include <libical/ical.h>

#include "Platform/Calendar/RecurrenceRule.h"
#include "Platform/Calendar/RecurrenceWallClock.h"

namespace brimlet {

// The instances of one period (a day, week, month or year) of a daily or
// coarser rule, in order: each of the period's days at every time of day the
// rule gives (BYHOUR, BYMINUTE and BYSECOND, DTSTART's otherwise; midnight
// over a date), less the positions of that set that BYSETPOS leaves out.
class RecurrencePeriodSet {
public:
    using WallClock = RecurrenceWallClock::WallClock;

    RecurrencePeriodSet(const RecurrenceRule& rule, const icaltimetype& start);

    // The times of day, in seconds into the day, ascending.
    const std::vector<int>& times() const { return times_; }

    bool isLoaded() const { return loaded_; }
    // Takes a period's days, ascending and each once, and starts its walk.
    void load(std::vector<std::chrono::sys_days> days, const RecurrenceRule& rule);
    // The next period is to be loaded.
    void unload() { loaded_ = false; }

    // Every instance of the loaded period has been given.
    bool isWalked() const;
    // The wall clock of the period's next instance; only while not walked.
    WallClock next();

private:
    std::vector<int> times_;
    std::vector<std::chrono::sys_days> days_;
    std::optional<std::vector<std::size_t>> chosen_;  // the positions BYSETPOS keeps
    std::size_t cursor_ = 0;
    bool loaded_ = false;
};

}  // namespace brimlet
