#pragma once

#include <optional>

namespace brimlet {

// A due date as a reminder keeps it: a day, with or without a time of day, and
// no time zone (it is read in the current zone).
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    std::optional<int> hour;
    std::optional<int> minute;

    bool hasTime() const { return hour.has_value(); }
    bool operator==(const DateComponents&) const = default;
};

}  // namespace brimlet
