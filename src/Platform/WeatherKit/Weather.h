#pragma once

#include <vector>

#include "Platform/WeatherKit/CurrentWeather.h"
#include "Platform/WeatherKit/DayWeather.h"

namespace brimlet {

// One answer of the weather service: the conditions now and the daily
// forecast from today on.
struct Weather {
    CurrentWeather currentWeather;
    std::vector<DayWeather> dailyForecast;
};

}  // namespace brimlet
