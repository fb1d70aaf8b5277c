#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Calendar/RecurrenceRule.h"

namespace brimlet {

// Reads the BY parts of a rule for the walks Brimlet does.
class RecurrenceParts {
public:
    // Whether a limiting part lets a value through: an empty part lets every
    // value through; `fromEnd` is the same value counted from the end (-1 the
    // last).
    static bool admits(const std::vector<int>& part, int value, int fromEnd = 0);
    // The values of a part within `low` to `high`, ascending and each once,
    // or `fallback` alone when the part is absent.
    static std::vector<int> valuesOr(const std::vector<int>& part, int low, int high, int fallback);
    // The weekdays of BYDAY, 0 for Sunday to 6 for Saturday.
    static std::vector<int> weekdays(const RecurrenceRule& rule);
    // Whether BYMONTHDAY names no day that a month of BYMONTH (any month
    // when absent) has in any year, so that a rule with them never gives an
    // instance.
    static bool namesNoDay(const RecurrenceRule& rule);
    // The positions of a set of `size` instances, ascending and each once,
    // that BYSETPOS keeps (1 the first, -1 the last); none when the rule has
    // no BYSETPOS, which keeps them all.
    static std::optional<std::vector<std::size_t>> setPositions(const RecurrenceRule& rule, std::size_t size);
    // The first day of week 1 of a year whose weeks begin on `weekStart` (0
    // Sunday): the day on it at or before 4 January, so that the week holds
    // four days or more of the year.
    static std::chrono::sys_days firstWeekOf(std::int64_t year, int weekStart);
    // What BYWEEKNO means in a yearly rule: the days of a calendar year that
    // lie in a week it names, ascending. Weeks begin on `weekStart` and are
    // numbered within the year they give four days or more to, as ISO 8601
    // numbers them, so that a year has 52 or 53 and its first days can lie
    // in the last week of the year before and its last days in week 1 of
    // the next; a negative number counts from the last week of the week's
    // own year.
    static std::vector<std::chrono::sys_days> daysInNamedWeeks(const std::vector<int>& weekNumbers,
                                                               std::int64_t year, int weekStart);
    // Whether a day lies in a week BYWEEKNO names, as daysInNamedWeeks reads
    // it.
    static bool isInNamedWeek(const std::vector<int>& weekNumbers, std::chrono::sys_days day, int weekStart);
    // A quotient rounded down, also for a negative value.
    static std::int64_t floorDivide(std::int64_t value, std::int64_t divisor);
};

}  // namespace brimlet
