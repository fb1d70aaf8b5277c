/*
 * Converts between calendar fields and std::chrono's sys_seconds, reading the fields as UTC. Both
 * directions keep to years 1 to 9999.
 */
#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {

bool CivilDateTime::isValid() const {
    if (year < 1 || year > 9999) return false;
    std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}};
    // date.ok() rejects days the month lacks: 2023-02-29 fails while 2024-02-29 passes.
    if (month < 1 || month > 12 || day < 1 || day > 31 || !date.ok()) return false;
    // A leap second of 60 is refused.
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::optional<std::chrono::sys_seconds> CivilDateTime::asUTC() const {
    if (!isValid()) return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}};
    return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
           std::chrono::seconds(second);
}

std::optional<CivilDateTime> CivilDateTime::fromUTC(std::chrono::sys_seconds moment) {
    // floor, not truncation, so moments before 1970 land on the right day: one second before the
    // epoch gives 1969-12-31 23:59:59.
    auto days = std::chrono::floor<std::chrono::days>(moment);
    std::chrono::year_month_day date(days);
    if (int(date.year()) < 1 || int(date.year()) > 9999) return std::nullopt;
    // The remainder lies in [0, 86400) seconds, so the hours are 0 to 23.
    std::chrono::hh_mm_ss time(moment - days);
    return CivilDateTime{int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())),
                         int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count())};
}

}  // namespace brimlet
