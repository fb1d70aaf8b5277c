/*
 * Names the moon's phase at a moment from its age within the mean synodic month, counted from a
 * reference new moon.
 */
#include "Platform/WeatherKit/MoonPhase.h"

#include <cmath>

namespace brimlet {

std::string MoonPhase::description(std::chrono::sys_seconds moment) {
    constexpr double synodicMonth = 29.530588853;          // days
    constexpr double referenceNewMoon = 947182440.0;       // 2000-01-06 18:14 UTC
    constexpr double quarterWidth = 1.0 / synodicMonth;    // one day either side of an exact phase
    double days = (static_cast<double>(moment.time_since_epoch().count()) - referenceNewMoon) / 86400.0;
    // age is the elapsed fraction of the cycle, in [0, 1); the double fmod keeps moments before
    // the reference positive. Example: 14.77 days after the reference gives 0.5, "Full".
    double age = std::fmod(std::fmod(days, synodicMonth) + synodicMonth, synodicMonth) / synodicMonth;
    auto near = [&](double phase) { return std::fabs(age - phase) < quarterWidth; };
    // New is tested first because its window straddles both ends of the cycle, 0 and 1.
    if (age < quarterWidth || age > 1 - quarterWidth) return "New";
    if (near(0.25)) return "First Quarter";
    if (near(0.5)) return "Full";
    if (near(0.75)) return "Last Quarter";
    if (age < 0.25) return "Waxing Crescent";
    if (age < 0.5) return "Waxing Gibbous";
    if (age < 0.75) return "Waning Gibbous";
    return "Waning Crescent";
}

}  // namespace brimlet
