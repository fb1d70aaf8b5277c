#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {

// A recurrence rule as its value text writes it ("FREQ=DAILY;INTERVAL=2;..."),
// read by Brimlet itself so that every number keeps the size the text gives
// (an INTERVAL up to 2147483647). The walks take their rules from here.
struct RecurrenceRule {
    enum class Frequency { secondly, minutely, hourly, daily, weekly, monthly, yearly };

    // A day of BYDAY: a weekday (0 Sunday to 6 Saturday), numbered within
    // the month or year (2 the second, -1 the last) or not (0).
    struct Day {
        int ordinal = 0;
        int weekday = 0;
        bool operator==(const Day&) const = default;
    };

    // UNTIL: a date, or a date-time in UTC or on the start's wall clock.
    struct Until {
        CivilDateTime fields;
        bool isDate = false;
        bool isUTC = false;
    };

    Frequency frequency = Frequency::daily;
    std::int64_t interval = 1;
    std::int64_t count = 0;  // 0 when the rule has no COUNT
    std::optional<Until> until;
    int weekStart = 1;  // WKST, 0 Sunday to 6 Saturday
    std::vector<int> seconds, minutes, hours, monthDays, yearDays, weekNumbers, months, setPositions;
    std::vector<Day> days;

    // The rule a text writes; none for a text that is not one rule of RFC
    // 5545 Brimlet can walk: an unknown or missing FREQ, a part named twice,
    // a value out of its range (INTERVAL=0, BYDAY=MO,XX, BYMONTH=13), an
    // unknown part other than an X- one, a calendar other than the
    // Gregorian (RSCALE), and the parts RFC 5545 gives only to other
    // frequencies (BYWEEKNO outside a yearly rule, a numbered BYDAY day in a
    // daily or finer one). Spaces and tabs around parts, names, values and
    // the items of a list are passed over; a numbered BYDAY day in a weekly
    // rule or beside BYWEEKNO is read as its weekday.
    static std::optional<RecurrenceRule> parse(std::string_view text);

    bool isFinerThanDaily() const {
        return frequency == Frequency::secondly || frequency == Frequency::minutely ||
               frequency == Frequency::hourly;
    }
    bool hasNumberedDays() const;
};

}  // namespace brimlet
