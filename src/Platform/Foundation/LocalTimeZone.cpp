/*
 * Converts between moments and wall-clock fields in the process's current zone through
 * localtime_r, whose tm_gmtoff gives the offset east of UTC. WallClockMoment turns fields back
 * into a moment from the offsets this samples at candidate moments.
 */
#include "Platform/Foundation/LocalTimeZone.h"

#include <ctime>

#include "Platform/Foundation/WallClockMoment.h"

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
    ::tzset();
    return WallClockMoment::resolve(dateTime, [](std::chrono::sys_seconds at) -> std::optional<long> {
        auto local = fields(at);
        if (!local) return std::nullopt;
        return local->offsetSeconds;
    });
}

}  // namespace brimlet
