#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/WeatherKit/Measurement.h"
#include "Platform/WeatherKit/Wind.h"

namespace brimlet {

// The conditions now. Humidity and cloud cover are fractions from 0 to 1.
struct CurrentWeather {
    std::chrono::sys_seconds date;
    std::string condition;
    std::string symbolName;
    Measurement temperature;
    Measurement apparentTemperature;
    std::optional<double> humidity;
    Measurement pressure;
    Measurement visibility;
    Wind wind;
    std::optional<std::int64_t> uvIndex;
    std::optional<double> cloudCover;
    bool isDaylight = true;
};

}  // namespace brimlet
