/*
 * Answers the weather tool. It reads "location" and "time_offset" from the arguments and resolves
 * a coordinate: the device's location when no place is given, a parsed coordinate pair, or else
 * the first geocoding match. It then fetches the weather for that coordinate. An offset of 0
 * formats the current conditions; any other offset formats the forecast day whose local calendar
 * date holds now plus that many hours. The catalog rows feed both the tool list and the binding of
 * a body to a name.
 */
#include "Tools/Weather/WeatherKitTools.h"

#include "Platform/Foundation/DomainError.h"
#include "Platform/Foundation/LocalTimeZone.h"
#include "Platform/Location/LocationManager.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/MapKit/Geocoder.h"
#include "Platform/WeatherKit/WeatherService.h"
#include "Tools/Common/ToolArgumentReader.h"
#include "Tools/Common/ToolJSONAnswer.h"
#include "Tools/Common/ToolRow.h"
#include "Tools/Maps/CoordinateText.h"
#include "Tools/Maps/LocationFix.h"
#include "Tools/Weather/WeatherDictionaries.h"
#include "Tools/Weather/WeatherKitToolCatalog.h"

namespace brimlet {
namespace {

constexpr auto weatherLog = &ComponentLogger::shared<"WeatherKitTools">;

const std::string noLocation =
    "Unable to determine location. Please provide a specific location name or enable location services.";
const std::string noForecastDay = "Weather data not available for the requested time offset";

// The moment `offsetHours` from `now`; none when the seconds do not fit.
std::optional<std::chrono::sys_seconds> offsetMoment(std::chrono::sys_seconds now, std::int64_t offsetHours) {
    std::int64_t seconds = 0;
    std::int64_t target = 0;
    // Example: an offset of 48 gives 172800 seconds. An offset too large for int64 seconds yields
    // none, which forecastDay reports as no forecast day.
    if (__builtin_mul_overflow(offsetHours, std::int64_t{3600}, &seconds)) return std::nullopt;
    if (__builtin_add_overflow(now.time_since_epoch().count(), seconds, &target)) return std::nullopt;
    return std::chrono::sys_seconds(std::chrono::seconds(target));
}

// Whether two moments fall on the same calendar day in the current time zone.
bool isSameLocalDay(std::chrono::sys_seconds first, std::chrono::sys_seconds second) {
    auto a = LocalTimeZone::fields(first);
    auto b = LocalTimeZone::fields(second);
    // A moment the time zone cannot split into fields counts as a different day, so that forecast
    // entry is skipped.
    return a && b && a->dateTime.year == b->dateTime.year && a->dateTime.month == b->dateTime.month &&
           a->dateTime.day == b->dateTime.day;
}

}  // namespace

WeatherKitTools::WeatherKitTools()
    : WeatherKitTools(WeatherService::shared(), Geocoder::fromEnvironment(), LocationManager::fromEnvironment()) {}

WeatherKitTools::WeatherKitTools(std::shared_ptr<WeatherService> weatherService, std::shared_ptr<Geocoder> geocoder,
                                 std::shared_ptr<LocationManager> locationManager)
    : weatherService_(std::move(weatherService)),
      geocoder_(std::move(geocoder)),
      locationManager_(std::move(locationManager)) {}

const std::vector<Tool>& WeatherKitTools::allTools() {
    // Built on the first call from the catalog rows, then returned by reference to every later
    // caller.
    static const std::vector<Tool> tools = toolDefinitions(WeatherKitToolCatalog::rows());
    return tools;
}

ToolBody WeatherKitTools::bodyFor(std::string_view toolName) const {
    return bindTool(*this, WeatherKitToolCatalog::rows(), toolName);
}

ToolResult WeatherKitTools::executeGetWeather(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    std::optional<std::string> place = reader.string("location");
    // An absent offset counts as 0, which means current conditions.
    std::int64_t offset = reader.integer("time_offset").value_or(0);
    auto location = resolveLocation(place);
    // Every resolution failure ends in this one text, whether it came from geocoding or from the
    // device's location.
    if (!location) return ToolResult::failure(noLocation);
    Weather weather;
    // A throwing service becomes an error result instead of escaping the tool body.
    try {
        weather = weatherService_->weather(*location);
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to get weather data: " + localizedDescription(error));
    }
    // Negative offsets also go to forecastDay, so -24 looks for yesterday's entry among the daily
    // forecasts.
    if (offset == 0) return ToolJSONAnswer::make(WeatherDictionaries::formatCurrentWeather(weather.currentWeather, *location));
    return forecastDay(weather, offset, *location);
}

ToolResult WeatherKitTools::forecastDay(const Weather& weather, std::int64_t offsetHours,
                                        const Coordinate& location) const {
    // Truncated to whole seconds so that offsetMoment can work in sys_seconds.
    auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    auto target = offsetMoment(now, offsetHours);
    if (!target) return ToolResult::failure(noForecastDay);
    // The first entry on the same local date wins. Example: at 22:00, an offset of 3 lands on
    // tomorrow's entry.
    for (const auto& day : weather.dailyForecast)
        if (isSameLocalDay(day.date, *target))
            return ToolJSONAnswer::make(WeatherDictionaries::formatDailyWeather(day, location));
    // Also reached when the daily forecast does not extend to the target date.
    return ToolResult::failure(noForecastDay);
}

std::optional<Coordinate> WeatherKitTools::resolveLocation(const std::optional<std::string>& place) const {
    // With no location argument, the device's own location is used.
    if (!place) return getCurrentLocation();
    // Text that parses as a coordinate pair is used directly, without geocoding.
    if (auto pair = CoordinateText::parse(*place)) return pair;
    return geocodeLocation(*place);
}

std::optional<Coordinate> WeatherKitTools::geocodeLocation(const std::string& place) const {
    try {
        std::vector<Placemark> placemarks = geocoder_->geocodeAddressString(place);
        if (placemarks.empty()) return std::nullopt;
        // When several placemarks match, the first one is taken.
        return placemarks.front().location;
    } catch (const std::exception& error) {
        // The place text is the caller's words: debug only.
        weatherLog().debug("🌤️ Geocoding error for '" + place + "': " + localizedDescription(error));
        // The error-level line leaves the place text out.
        weatherLog().error("🌤️ Geocoding error: " + localizedDescription(error));
        return std::nullopt;
    }
}

std::optional<Coordinate> WeatherKitTools::getCurrentLocation() const {
    static const LocationFix::Texts texts{"🌤️", "WeatherKitTools getCurrentLocation started",
                                          "Calling requestCurrentLocation()..."};
    auto fix = LocationFix::current(*locationManager_, weatherLog(), texts);
    if (!fix) return std::nullopt;
    return fix->coordinate;
}

}  // namespace brimlet
