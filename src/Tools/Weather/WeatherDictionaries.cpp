/*
 * Converts weather readings into the JSON objects of the weather answer: one for current
 * conditions and one for each day. Small helpers shape the repeated parts, such as a measurement
 * as value and unit, wind, the location pair and time stamps. Each helper writes an absent
 * optional as null, so every key is always present.
 */
#include "Tools/Weather/WeatherDictionaries.h"

#include "Tools/Common/DateText.h"

namespace brimlet {
namespace {

// Example: an empty humidity gives null, while a present 0.4 gives 0.4.
template <typename T>
JSONValue optional(const std::optional<T>& value) {
    return value ? JSONValue(*value) : JSONValue(nullptr);
}

// The unit is written even when the value is missing, giving {"value": null, "unit": ...}.
JSONValue measurement(const Measurement& measured) {
    return JSONObject{{"value", optional(measured.value)}, {"unit", measured.unit}};
}

// Speed is a full measurement with its unit, while direction and gust go through optional and
// carry no unit object.
JSONValue wind(const Wind& wind) {
    return JSONObject{{"speed", measurement(wind.speed)},
                      {"direction", optional(wind.compassDirection)},
                      {"gust", optional(wind.gust)}};
}

JSONValue location(const Coordinate& coordinate) {
    return JSONObject{{"latitude", coordinate.latitude}, {"longitude", coordinate.longitude}};
}

// An absent time becomes null rather than an empty text.
JSONValue timestamp(const std::optional<std::chrono::sys_seconds>& moment) {
    return moment ? JSONValue(DateText::utc(*moment)) : JSONValue(nullptr);
}

}  // namespace

// weather.date is not optional here, so the metadata date is never null.
JSONObject WeatherDictionaries::formatCurrentWeather(const CurrentWeather& weather, const Coordinate& place) {
    return {{"type", "current"},
            {"location", location(place)},
            {"condition", weather.condition},
            {"symbol", weather.symbolName},
            {"temperature", measurement(weather.temperature)},
            {"feels_like", measurement(weather.apparentTemperature)},
            {"humidity", optional(weather.humidity)},
            {"pressure", measurement(weather.pressure)},
            {"visibility", measurement(weather.visibility)},
            {"wind", wind(weather.wind)},
            {"uv_index", optional(weather.uvIndex)},
            {"cloud_cover", optional(weather.cloudCover)},
            {"is_daylight", weather.isDaylight},
            {"metadata", JSONObject{{"date", DateText::utc(weather.date)}}}};
}

// Sunrise and sunset may be missing, but the day's own date may not.
JSONObject WeatherDictionaries::formatDailyWeather(const DayWeather& day, const Coordinate& place) {
    return {{"type", "daily"},
            {"location", location(place)},
            {"date", DateText::utc(day.date)},
            {"condition", day.condition},
            {"symbol", day.symbolName},
            {"temperature", JSONObject{{"high", measurement(day.highTemperature)}, {"low", measurement(day.lowTemperature)}}},
            {"precipitation",
             JSONObject{{"chance", optional(day.precipitationChance)}, {"amount", measurement(day.precipitationAmount)}}},
            {"wind", wind(day.wind)},
            {"uv_index", optional(day.uvIndex)},
            {"moon_phase", day.moonPhase},
            {"sun", JSONObject{{"sunrise", timestamp(day.sunrise)}, {"sunset", timestamp(day.sunset)}}},
            {"snowfall", measurement(day.snowfallAmount)}};
}

}  // namespace brimlet
