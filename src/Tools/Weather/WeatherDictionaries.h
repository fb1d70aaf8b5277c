#pragma once

#include "Platform/JSON/JSONValue.h"
#include "Platform/Location/Coordinate.h"
#include "Platform/WeatherKit/CurrentWeather.h"
#include "Platform/WeatherKit/DayWeather.h"

namespace brimlet {

// The answer objects of "weather_get". Missing values are written as null;
// time stamps are UTC ("2024-01-15T10:00:00Z").
class WeatherDictionaries {
public:
    static JSONObject formatCurrentWeather(const CurrentWeather& weather, const Coordinate& location);
    static JSONObject formatDailyWeather(const DayWeather& day, const Coordinate& location);
};

}  // namespace brimlet
