/*
 * Converts an Open-Meteo answer into Weather. read checks that the answer is an object, then
 * readCurrent reads the required "current" block through an unindexed Block. readDaily builds one
 * indexed Block per numeric entry of the daily "time" list. Block pairs a block's values with its
 * units object; conditions come from WeatherCondition, wind bearings from CompassDirection and
 * each day's moon phase from MoonPhase.
 */
#include "Platform/WeatherKit/OpenMeteoForecastReader.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/DomainError.h"
#include "Platform/WeatherKit/CompassDirection.h"
#include "Platform/WeatherKit/MoonPhase.h"
#include "Platform/WeatherKit/WeatherCondition.h"

namespace brimlet {
namespace {

using Json = nlohmann::json;
using std::chrono::sys_seconds;

// Only finite numbers count; strings, null and other types read as absent.
std::optional<double> number(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    double read = value.get<double>();
    return std::isfinite(read) ? std::optional<double>(read) : std::nullopt;
}

// One variable of a block: the value itself ("current") or the index-th
// element of its list ("daily").
class Block {
public:
    // Block keeps references, so the JSON must outlive it. With an index, a variable must be an
    // array holding that element; otherwise it reads as absent.
    Block(const Json& values, const Json& units, std::optional<size_t> index)
        : values_(values), units_(units), index_(index) {}

    std::optional<double> number(const char* key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (!index_) return brimlet::number(*it);
        if (!it->is_array() || *index_ >= it->size()) return std::nullopt;
        return brimlet::number((*it)[*index_]);
    }
    // A missing or non-string unit reads as "".
    std::string unit(const char* key) const {
        auto it = units_.find(key);
        return it != units_.end() && it->is_string() ? it->get<std::string>() : "";
    }
    Measurement measurement(const char* key) const { return {number(key), unit(key)}; }
    // A percentage becomes a fraction: 65 gives 0.65.
    std::optional<double> fraction(const char* key) const {
        auto percent = number(key);
        return percent ? std::optional<double>(*percent / 100) : std::nullopt;
    }
    // llround rounds halves away from zero, so a UV index of 2.5 gives 3.
    std::optional<std::int64_t> rounded(const char* key) const {
        auto value = number(key);
        return value ? std::optional<std::int64_t>(std::llround(*value)) : std::nullopt;
    }
    // Unix seconds; zero or a negative value reads as absent, and any fractional seconds are
    // dropped.
    std::optional<sys_seconds> moment(const char* key) const {
        auto value = number(key);
        if (!value || *value <= 0) return std::nullopt;
        return sys_seconds(std::chrono::seconds(static_cast<std::int64_t>(*value)));
    }
    // Only the bearing is converted, 225 degrees giving "SW"; the speed keeps its unit and the
    // gust stays a bare number.
    Wind wind(const char* speed, const char* direction, const char* gust) const {
        auto bearing = number(direction);
        return {measurement(speed), bearing ? std::optional<std::string>(CompassDirection::abbreviation(*bearing)) : std::nullopt,
                number(gust)};
    }

private:
    const Json& values_;
    const Json& units_;
    std::optional<size_t> index_;
};

// A missing or non-object member yields one shared empty object, so a missing units block makes
// every unit read as "".
const Json& member(const Json& answer, const char* key) {
    static const Json none = Json::object();
    auto it = answer.find(key);
    if (it == answer.end() || !it->is_object()) return none;
    return *it;
}

// Unlike member, a missing block is an error: a DomainError with code -1 naming the block.
const Json& requiredBlock(const Json& answer, const char* key) {
    auto it = answer.find(key);
    if (it == answer.end() || !it->is_object())
        throw DomainError("WeatherService", -1, std::string("The weather service's answer has no ") + key + " block");
    return *it;
}

CurrentWeather readCurrent(const Json& answer) {
    Block now(requiredBlock(answer, "current"), member(answer, "current_units"), std::nullopt);
    CurrentWeather current;
    // A missing or non-positive time leaves the epoch as the date.
    current.date = now.moment("time").value_or(sys_seconds{});
    // A missing is_day counts as daylight; a missing weather_code becomes -1, which matches no
    // table row and reads as "Unknown".
    current.isDaylight = now.number("is_day").value_or(1) != 0;
    auto condition = WeatherCondition::fromCode(static_cast<int>(now.number("weather_code").value_or(-1)), current.isDaylight);
    current.condition = condition.description;
    current.symbolName = condition.symbolName;
    current.temperature = now.measurement("temperature_2m");
    current.apparentTemperature = now.measurement("apparent_temperature");
    current.humidity = now.fraction("relative_humidity_2m");
    current.pressure = now.measurement("pressure_msl");
    current.visibility = now.measurement("visibility");
    current.wind = now.wind("wind_speed_10m", "wind_direction_10m", "wind_gusts_10m");
    current.uvIndex = now.rounded("uv_index");
    current.cloudCover = now.fraction("cloud_cover");
    return current;
}

DayWeather readDay(const Block& day) {
    DayWeather weather;
    weather.date = day.moment("time").value_or(sys_seconds{});
    // Daily conditions always take the day symbol.
    auto condition = WeatherCondition::fromCode(static_cast<int>(day.number("weather_code").value_or(-1)), true);
    weather.condition = condition.description;
    weather.symbolName = condition.symbolName;
    weather.highTemperature = day.measurement("temperature_2m_max");
    weather.lowTemperature = day.measurement("temperature_2m_min");
    weather.precipitationChance = day.fraction("precipitation_probability_max");
    weather.precipitationAmount = day.measurement("precipitation_sum");
    weather.wind = day.wind("wind_speed_10m_max", "wind_direction_10m_dominant", "wind_gusts_10m_max");
    weather.uvIndex = day.rounded("uv_index_max");
    // The phase is taken twelve hours after the day's start, not at the start itself.
    weather.moonPhase = MoonPhase::description(weather.date + std::chrono::hours(12));
    weather.sunrise = day.moment("sunrise");
    weather.sunset = day.moment("sunset");
    weather.snowfallAmount = day.measurement("snowfall_sum");
    return weather;
}

// Days follow the "time" list. A non-numeric entry is skipped, and every other variable is read at
// that same index, so a shorter list only leaves later days without that value. Without a time
// list the forecast is empty, though the daily block itself is still required.
std::vector<DayWeather> readDaily(const Json& answer) {
    const Json& daily = requiredBlock(answer, "daily");
    const Json& units = member(answer, "daily_units");
    auto times = daily.find("time");
    std::vector<DayWeather> days;
    if (times == daily.end() || !times->is_array()) return days;
    for (size_t index = 0; index < times->size(); ++index) {
        if (!(*times)[index].is_number()) continue;
        days.push_back(readDay(Block(daily, units, index)));
    }
    return days;
}

}  // namespace

Weather OpenMeteoForecastReader::read(const Json& answer) {
    if (!answer.is_object()) throw DomainError("WeatherService", -1, "The weather service's answer is not understood");
    // The braced list evaluates readCurrent first, so a missing current block is reported before a
    // missing daily one.
    return {readCurrent(answer), readDaily(answer)};
}

}  // namespace brimlet
