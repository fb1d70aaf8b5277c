#pragma once

#include <string>

namespace brimlet {

// The words and icon for a WMO weather code, as the forecast services report
// conditions.
struct WeatherCondition {
    std::string description;  // "Partly Cloudy"
    std::string symbolName;   // a freedesktop icon name, "weather-few-clouds"

    static WeatherCondition fromCode(int code, bool isDaylight);
};

}  // namespace brimlet
