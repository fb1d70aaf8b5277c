#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <libical/ical.h>

namespace brimlet {

// Reads the BY parts of a rule for the walks Brimlet does itself.
class RecurrenceParts {
public:
    // The values a part names, in the rule's order.
    static std::vector<int> values(const short* part, std::size_t size);
    // Whether a limiting part lets a value through: an empty part lets every
    // value through; `fromEnd` is the same value counted from the end (-1 the
    // last).
    static bool admits(const std::vector<int>& part, int value, int fromEnd = 0);
    // The values of a part within `low` to `high`, ascending and each once,
    // or `fallback` alone when the part is absent.
    static std::vector<int> valuesOr(const short* part, std::size_t size, int low, int high, int fallback);
    // The weekdays of BYDAY, 0 for Sunday to 6 for Saturday.
    static std::vector<int> weekdays(const icalrecurrencetype& rule);
    // Whether BYDAY numbers a day (as the second Monday, 2MO).
    static bool hasNumberedDays(const icalrecurrencetype& rule);
    // Whether BYMONTHDAY names no day that a month of BYMONTH (any month
    // when absent) has in any year, so that a Gregorian rule with them never
    // gives an instance.
    static bool namesNoDay(const icalrecurrencetype& rule);
    // The positions of a set of `size` instances, ascending and each once,
    // that BYSETPOS keeps (1 the first, -1 the last); none when the rule has
    // no BYSETPOS, which keeps them all.
    static std::optional<std::vector<std::size_t>> setPositions(const icalrecurrencetype& rule, std::size_t size);
};

}  // namespace brimlet
