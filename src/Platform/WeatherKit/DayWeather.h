#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/WeatherKit/Measurement.h"
#include "Platform/WeatherKit/Wind.h"

namespace brimlet {

// The forecast for one day; `date` is the day's start at the place. The
// precipitation chance is a fraction from 0 to 1.
struct DayWeather {
    std::chrono::sys_seconds date;
    std::string condition;
    std::string symbolName;
    Measurement highTemperature;
    Measurement lowTemperature;
    std::optional<double> precipitationChance;
    Measurement precipitationAmount;
    Wind wind;
    std::optional<std::int64_t> uvIndex;
    std::string moonPhase;
    std::optional<std::chrono::sys_seconds> sunrise;
    std::optional<std::chrono::sys_seconds> sunset;
    Measurement snowfallAmount;
};

}  // namespace brimlet
