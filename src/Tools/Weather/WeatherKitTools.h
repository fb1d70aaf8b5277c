#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Location/Coordinate.h"
#include "Platform/MCP/Tool.h"
#include "Tools/Common/ToolBody.h"

namespace brimlet {

class Geocoder;
class LocationManager;
class WeatherService;
struct Weather;

// The weather tool group: "weather_get", the current conditions or one
// forecast day at a named place, a coordinate pair or the device's location.
// A plain value; copies share its services. The body answers every failure
// as a text with the error flag set.
class WeatherKitTools {
public:
    // The shared weather service, the configured geocoder and a location
    // manager of the group's own.
    WeatherKitTools();
    WeatherKitTools(std::shared_ptr<WeatherService> weatherService, std::shared_ptr<Geocoder> geocoder,
                    std::shared_ptr<LocationManager> locationManager);

    static const std::vector<Tool>& allTools();
    // The body of "weather_get", bound to this value; empty for other names.
    ToolBody bodyFor(std::string_view toolName) const;

    ToolResult executeGetWeather(const ToolArguments& arguments) const;

private:
    std::optional<Coordinate> resolveLocation(const std::optional<std::string>& place) const;
    std::optional<Coordinate> geocodeLocation(const std::string& place) const;
    std::optional<Coordinate> getCurrentLocation() const;
    ToolResult forecastDay(const Weather& weather, std::int64_t offsetHours, const Coordinate& location) const;

    std::shared_ptr<WeatherService> weatherService_;
    std::shared_ptr<Geocoder> geocoder_;
    std::shared_ptr<LocationManager> locationManager_;
};

}  // namespace brimlet
