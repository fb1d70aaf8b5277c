/*
 * Translates a weather code into words and an icon name by looking it up in a fixed table. Codes
 * without a row get "Unknown" and a generic alert icon.
 */
#include "Platform/WeatherKit/WeatherCondition.h"

namespace brimlet {
namespace {

// One table row: the code, its words, and the icon names used by day and by night.
struct Entry {
    int code;
    const char* description;
    const char* daySymbol;
    const char* nightSymbol;
};

// Several codes share one description. Only codes 0 to 2 have a separate night icon; every other
// row repeats its day icon.
constexpr Entry conditions[] = {
    {0, "Clear", "weather-clear", "weather-clear-night"},
    {1, "Mostly Clear", "weather-few-clouds", "weather-few-clouds-night"},
    {2, "Partly Cloudy", "weather-few-clouds", "weather-few-clouds-night"},
    {3, "Cloudy", "weather-overcast", "weather-overcast"},
    {45, "Foggy", "weather-fog", "weather-fog"},
    {48, "Foggy", "weather-fog", "weather-fog"},
    {51, "Drizzle", "weather-showers-scattered", "weather-showers-scattered"},
    {53, "Drizzle", "weather-showers-scattered", "weather-showers-scattered"},
    {55, "Drizzle", "weather-showers-scattered", "weather-showers-scattered"},
    {56, "Freezing Drizzle", "weather-showers-scattered", "weather-showers-scattered"},
    {57, "Freezing Drizzle", "weather-showers-scattered", "weather-showers-scattered"},
    {61, "Rain", "weather-showers", "weather-showers"},
    {63, "Rain", "weather-showers", "weather-showers"},
    {65, "Heavy Rain", "weather-showers", "weather-showers"},
    {66, "Freezing Rain", "weather-showers", "weather-showers"},
    {67, "Freezing Rain", "weather-showers", "weather-showers"},
    {71, "Flurries", "weather-snow", "weather-snow"},
    {73, "Snow", "weather-snow", "weather-snow"},
    {75, "Heavy Snow", "weather-snow", "weather-snow"},
    {77, "Snow", "weather-snow", "weather-snow"},
    {80, "Rain", "weather-showers-scattered", "weather-showers-scattered"},
    {81, "Rain", "weather-showers-scattered", "weather-showers-scattered"},
    {82, "Heavy Rain", "weather-showers", "weather-showers"},
    {85, "Snow", "weather-snow", "weather-snow"},
    {86, "Heavy Snow", "weather-snow", "weather-snow"},
    {95, "Thunderstorms", "weather-storm", "weather-storm"},
    {96, "Hail", "weather-storm", "weather-storm"},
    {99, "Hail", "weather-storm", "weather-storm"},
};

}  // namespace

// Searches the rows in order and returns the first match; isDaylight only chooses between the two
// symbols, and the unknown result ignores it. Example: code 2 at night gives "Partly Cloudy" with
// "weather-few-clouds-night", while code 4 has no row and gives "Unknown".
WeatherCondition WeatherCondition::fromCode(int code, bool isDaylight) {
    for (const auto& entry : conditions)
        if (entry.code == code) return {entry.description, isDaylight ? entry.daySymbol : entry.nightSymbol};
    return {"Unknown", "weather-severe-alert"};
}

}  // namespace brimlet
