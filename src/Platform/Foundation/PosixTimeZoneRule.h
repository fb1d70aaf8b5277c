#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace brimlet {

// A zone's yearly rule in the POSIX TZ form that ends a TZif file
// ("CET-1CEST,M3.5.0,M10.5.0/3", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"): a
// standard offset, and maybe a summer offset with the day and time of year
// at which it begins and ends. The file's table of changes covers the years
// up to its last change; this gives every later one, in any year.
class PosixTimeZoneRule {
public:
    // None for a text that is not such a rule. Times of a change may lie
    // outside the day (-167 to 167 hours, "M3.4.4/26"), as TZif allows.
    static std::optional<PosixTimeZoneRule> parse(std::string_view text);

    // The offset east of UTC, in seconds, at a moment.
    long offsetAt(std::chrono::sys_seconds moment) const;

private:
    // A day of the year: "Jn" (1 to 365, 29 February never counted), "n"
    // (0 to 365, counted) or "Mm.w.d" (weekday d of week w, 5 the last, of
    // month m), and the local time of day at which the change falls.
    struct Change {
        enum class Kind { julianSkippingLeapDay, julianFromZero, monthWeekDay } kind = Kind::monthWeekDay;
        int day = 0;
        int week = 0;
        int month = 0;
        long time = 7200;

        // The moment of the change in a year, read with the offset in
        // effect before it.
        std::chrono::sys_seconds in(int year, long offsetBefore) const;
    };

    static std::optional<Change> changeOf(std::string_view& text);

    long standard_ = 0;  // east of UTC
    std::optional<long> summer_;
    Change begins_;
    Change ends_;
};

}  // namespace brimlet
