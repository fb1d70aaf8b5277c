/*
 * Tests the weather model's helpers and the reader that turns a forecast service's JSON answer
 * into current and daily weather. Compass names and moon phases are checked against tables of
 * inputs. The reader is given one full answer covering units, null values and night time, and
 * answers without their blocks must throw DomainError. Times are built as UTC through
 * CivilDateTime, so no case depends on the machine's time zone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/CivilDateTime.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/WeatherKit/CompassDirection.h"
#include "Platform/WeatherKit/MoonPhase.h"
#include "Platform/WeatherKit/OpenMeteoForecastReader.h"

namespace brimlet::testing {
namespace {

std::chrono::sys_seconds utcTime(int year, int month, int day, int hour = 0) {
    // asUTC returns an optional, and dereferencing it assumes every date used in these tests is
    // valid.
    return *CivilDateTime{year, month, day, hour, 0, 0}.asUTC();
}

TEST(CompassDirectionTest, NamesTheNearestOfSixteenPoints) {
    // The sixteen points are 22.5 degrees apart, so each name covers 11.25 degrees on either side.
    // 11.2 stays N while 11.3 becomes NNE, and 348.8 is within 11.25 of 360. Angles outside 0 to
    // 360 wrap, so -90 reads as W and 725, which is 5 degrees, reads as N.
    const std::pair<double, const char*> cases[] = {{0, "N"},     {11.2, "N"},  {11.3, "NNE"}, {45, "NE"},
                                                    {180, "S"},   {270, "W"},   {348.8, "N"},  {337.5, "NNW"},
                                                    {360, "N"},   {-90, "W"},   {725, "N"}};
    for (const auto& [degrees, name] : cases) EXPECT_EQ(CompassDirection::abbreviation(degrees), name) << degrees;
}

TEST(MoonPhaseTest, FollowsTheSynodicMonth) {
    // The cases step through one lunar cycle a few days apart, each at noon UTC. One more moment,
    // far from the others, must also read as new, so the cycle length used has to stay accurate
    // over a long span.
    const std::pair<std::chrono::sys_seconds, const char*> cases[] = {
        {utcTime(2024, 1, 11, 12), "New"},          {utcTime(2024, 1, 14, 12), "Waxing Crescent"},
        {utcTime(2024, 1, 18, 12), "First Quarter"}, {utcTime(2024, 1, 21, 12), "Waxing Gibbous"},
        {utcTime(2024, 1, 25, 12), "Full"},         {utcTime(2024, 1, 29, 12), "Waning Gibbous"},
        {utcTime(2024, 2, 2, 12), "Last Quarter"},  {utcTime(2024, 2, 6, 12), "Waning Crescent"},
        {utcTime(1999, 12, 8, 12), "New"},
    };
    for (const auto& [moment, phase] : cases) EXPECT_EQ(MoonPhase::description(moment), phase);
}

TEST(OpenMeteoForecastReaderTest, ReadsCurrentConditionsAndDaysWithTheirUnits) {
    // All times are Unix seconds. Humidity and cloud cover arrive as percentages. The current gust
    // and some daily values are null, and the second day's sunset is 0.
    auto answer = nlohmann::json::parse(R"({
      "current_units": {"temperature_2m": "°C", "apparent_temperature": "°C", "pressure_msl": "hPa",
                        "visibility": "m", "wind_speed_10m": "km/h"},
      "current": {"time": 1705320000, "temperature_2m": 3.5, "apparent_temperature": 0.25, "relative_humidity_2m": 81,
                  "pressure_msl": 1012.4, "visibility": 24140, "wind_speed_10m": 14.8, "wind_direction_10m": 225,
                  "wind_gusts_10m": null, "uv_index": 1.6, "cloud_cover": 75, "is_day": 0, "weather_code": 2},
      "daily_units": {"temperature_2m_max": "°C", "temperature_2m_min": "°C", "precipitation_sum": "mm",
                      "snowfall_sum": "cm", "wind_speed_10m_max": "km/h"},
      "daily": {"time": [1705276800, 1705363200], "weather_code": [61, 99], "temperature_2m_max": [5.1, 7],
                "temperature_2m_min": [-1, 2], "precipitation_probability_max": [40, null],
                "precipitation_sum": [1.2, 0], "wind_speed_10m_max": [20, 30], "wind_direction_10m_dominant": [90, 0],
                "wind_gusts_10m_max": [41.4, 50], "uv_index_max": [2.4, 2.5], "sunrise": [1705303200, null],
                "sunset": [1705334400, 0], "snowfall_sum": [0, 0.7]}})");
    // read is static and works only on the parsed JSON it is given.
    Weather weather = OpenMeteoForecastReader::read(answer);
    const CurrentWeather& now = weather.currentWeather;
    EXPECT_EQ(now.date, std::chrono::sys_seconds(std::chrono::seconds(1705320000)));
    EXPECT_EQ(now.condition, "Partly Cloudy");
    // Weather code 2 with is_day 0 selects the night form of the symbol.
    EXPECT_EQ(now.symbolName, "weather-few-clouds-night");
    EXPECT_FALSE(now.isDaylight);
    EXPECT_EQ(now.temperature.value, 3.5);
    EXPECT_EQ(now.temperature.unit, "°C");
    // Percentages become fractions: 81 gives 0.81 and 75 gives 0.75.
    EXPECT_DOUBLE_EQ(*now.humidity, 0.81);
    EXPECT_DOUBLE_EQ(*now.cloudCover, 0.75);
    // A UV index of 1.6 rounds to the whole number 2.
    EXPECT_EQ(now.uvIndex, 2);
    // 225 degrees names SW, the same mapping the compass test checks.
    EXPECT_EQ(now.wind.compassDirection, "SW");
    // A null gust leaves the optional empty rather than setting it to zero.
    EXPECT_FALSE(now.wind.gust);
    EXPECT_EQ(now.visibility.unit, "m");
    ASSERT_EQ(weather.dailyForecast.size(), 2u);
    const DayWeather& first = weather.dailyForecast[0];
    EXPECT_EQ(first.condition, "Rain");
    EXPECT_EQ(first.highTemperature.value, 5.1);
    // A precipitation_probability_max of 40 becomes 0.4.
    EXPECT_DOUBLE_EQ(*first.precipitationChance, 0.4);
    EXPECT_EQ(first.precipitationAmount.unit, "mm");
    EXPECT_EQ(first.wind.gust, 41.4);
    EXPECT_TRUE(first.sunrise);
    const DayWeather& second = weather.dailyForecast[1];
    // Weather code 99 reads as Hail.
    EXPECT_EQ(second.condition, "Hail");
    EXPECT_FALSE(second.precipitationChance);
    // A null sunrise and a sunset of 0 are both read as absent.
    EXPECT_FALSE(second.sunrise);
    EXPECT_FALSE(second.sunset);
    // Each daily amount takes its unit from daily_units, so snowfall is in cm while precipitation
    // is in mm.
    EXPECT_EQ(second.snowfallAmount.value, 0.7);
    EXPECT_EQ(second.snowfallAmount.unit, "cm");
}

TEST(OpenMeteoForecastReaderTest, AnAnswerWithoutItsBlocksIsAnError) {
    // Each text lacks a usable pair of blocks: a bare array, an object with only one block, or a
    // current block that is a number rather than an object.
    for (const char* text : {R"([])", R"({"current": {}})", R"({"daily": {}})", R"({"current": 1, "daily": {}})"})
        EXPECT_THROW(OpenMeteoForecastReader::read(nlohmann::json::parse(text)), DomainError) << text;
}

}  // namespace
}  // namespace brimlet::testing
