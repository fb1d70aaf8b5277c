#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <libical/ical.h>

#include "Platform/Calendar/RecurrenceBudget.h"
#include "Platform/Calendar/RecurrenceRule.h"
#include "Platform/Calendar/RecurrenceWallClock.h"

namespace brimlet {

// The instances of an hourly, minutely or secondly rule, expanded on the
// start's wall clock (a date's is its midnight, and each instance gives its
// date): the periods DTSTART + k·INTERVAL hours, minutes or seconds, each
// kept when its date, hour, minute and second pass the rule's limiting BY
// parts, and filled with the minutes and seconds of BYMINUTE and BYSECOND
// where those are finer than the period (DTSTART's otherwise), less the
// positions BYSETPOS leaves out; from DTSTART on, up to UNTIL and COUNT.
// It goes from one period whose
// time of day the rule's hour, minute and second parts admit straight to the
// next (the times of day of DTSTART + k·INTERVAL repeat with k), so a rule
// whose INTERVAL never meets those parts ends at once and no period is
// looked at one by one across the years; a period that fails a month goes
// on at the next month. Every period looked at is a step of its budget, and
// a walk refused one ends there.
class SubDailyRecurrence {
public:
    // Whether the rule is one this walks: finer than daily, from a start
    // that names a day and time.
    static bool expands(const RecurrenceRule& rule, const icaltimetype& start);

    // No instance whose wall clock is past `horizon` (a moment; wall clocks
    // lie within a day of it either way) is looked for.
    SubDailyRecurrence(const RecurrenceRule& rule, const icaltimetype& start, std::chrono::sys_seconds horizon,
                       RecurrenceBudget& budget);

    // Goes on from the period that holds the wall-clock time `time` (in the
    // start's form) when that lies ahead. Only for a rule without COUNT,
    // which counts from DTSTART.
    void skipTo(const icaltimetype& time);

    // The next instance in the start's form; a null time after the last.
    icaltimetype next();

private:
    using WallClock = RecurrenceWallClock::WallClock;

    enum class Miss { none, month, day, hour, minute, second };

    void findTimesOfDay();
    void alignToTimeOfDay();
    Miss missOf(WallClock period) const;
    void advancePast(WallClock period, Miss miss);
    icaltimetype finish();

    RecurrenceBudget* budget_;
    RecurrenceWallClock clock_;
    WallClock first_{};
    WallClock origin_{};
    std::int64_t step_ = 1;
    WallClock horizon_{};
    std::vector<int> offsets_;
    std::vector<int> months_, yearDays_, monthDays_, weekdays_, hours_, minutes_, seconds_;
    // The times of day of the periods repeat every `cycle_` periods; the
    // positions in that cycle whose time the time parts admit, ascending
    // (none needed when the rule has no such part: cycle_ is 0).
    std::int64_t cycle_ = 0;
    std::vector<std::int64_t> admittedPhases_;
    std::int64_t count_ = 0;
    std::int64_t given_ = 0;
    std::int64_t period_ = 0;
    std::optional<WallClock> current_;
    std::size_t offset_ = 0;
    bool ended_ = false;
};

}  // namespace brimlet
