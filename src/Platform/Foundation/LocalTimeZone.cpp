#include "Platform/Foundation/LocalTimeZone.h"

#include <ctime>

namespace brimlet {

std::optional<LocalTimeZone::LocalFields> LocalTimeZone::fields(std::chrono::sys_seconds moment) {
    if (!CivilDateTime::fromUTC(moment)) return std::nullopt;
    std::time_t seconds = static_cast<std::time_t>(moment.time_since_epoch().count());
    std::tm local{};
    if (!::localtime_r(&seconds, &local)) return std::nullopt;
    CivilDateTime dateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour,        local.tm_min,     local.tm_sec};
    if (!dateTime.isValid()) return std::nullopt;
    return LocalFields{dateTime, local.tm_gmtoff};
}

std::optional<std::chrono::sys_seconds> LocalTimeZone::moment(const CivilDateTime& dateTime) {
    if (!dateTime.isValid()) return std::nullopt;
    std::tm local{};
    local.tm_year = dateTime.year - 1900;
    local.tm_mon = dateTime.month - 1;
    local.tm_mday = dateTime.day;
    local.tm_hour = dateTime.hour;
    local.tm_min = dateTime.minute;
    local.tm_sec = dateTime.second;
    local.tm_isdst = -1;
    std::time_t seconds = ::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) {
        // -1 is also the real moment 1969-12-31T23:59:59Z; tell them apart by
        // the fields mktime normalised.
        if (local.tm_year != dateTime.year - 1900 || local.tm_mday != dateTime.day) return std::nullopt;
    }
    return std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

}  // namespace brimlet
