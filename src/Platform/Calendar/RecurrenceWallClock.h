#pragma once

#include <chrono>
#include <optional>

#include <libical/ical.h>

#include "Platform/Calendar/RecurrenceRule.h"

namespace brimlet {

// A rule's instances on the wall clock of its start: times read as their
// fields (as if UTC), written back in the start's form (a date, UTC, a zone's
// or a floating time), and the rule's UNTIL, which a UTC value bounds as a
// moment and any other as a wall clock.
class RecurrenceWallClock {
public:
    using WallClock = std::chrono::sys_seconds;  // a wall clock's fields read as UTC

    RecurrenceWallClock(const RecurrenceRule& rule, const icaltimetype& start);

    // The wall clock of a date (its midnight) or date-time; none for fields
    // that name no day and time.
    static std::optional<WallClock> of(const icaltimetype& time);

    // The latest wall clock of an instance that can lie at or before the
    // moment `horizon`: a day later (wall clocks lie within a day of their
    // moments either way), the calendar's last second at the most.
    static WallClock horizonOf(std::chrono::sys_seconds horizon);

    // The instance at a wall clock in the start's form; none outside the
    // years 1 to 9999.
    std::optional<icaltimetype> instanceAt(WallClock wall) const;
    // Whether an instance (at `wall`) lies past UNTIL.
    bool isPastUntil(WallClock wall, const icaltimetype& instance) const;

private:
    icaltimetype start_;
    std::optional<WallClock> untilWall_;
    std::optional<std::chrono::sys_seconds> untilMoment_;
};

}  // namespace brimlet
