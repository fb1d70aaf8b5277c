#pragma once

#include <chrono>
#include <optional>

namespace brimlet {

// A wall-clock date and time without a zone: the fields a calendar shows.
struct CivilDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Whether the fields name a real day and time (years 1 to 9999, leap years
    // honoured, seconds 0 to 59).
    bool isValid() const;

    // The moment these fields denote when read as UTC; none when invalid.
    std::optional<std::chrono::sys_seconds> asUTC() const;
    // The UTC fields of a moment; none outside the years 1 to 9999.
    static std::optional<CivilDateTime> fromUTC(std::chrono::sys_seconds moment);

    bool operator==(const CivilDateTime&) const = default;
};

}  // namespace brimlet
