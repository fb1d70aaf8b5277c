/*
 * Registers the weather group's single tool as one constant row, which ties its name, schema
 * builder and WeatherKitTools body to its display and error texts. rows() hands out that table.
 */
#include "Tools/Weather/WeatherKitToolCatalog.h"

#include "Tools/Common/ToolSchema.h"
#include "Tools/Weather/WeatherKitTools.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// Neither property is required: the tool text says a missing location uses the device's location
// when it can, and time_offset defaults to 0.
JSONValue getWeatherSchema() {
    return S::object({S::property("location", "string",
                                  "Location name (e.g., 'Beijing', 'New York', 'Tokyo') or coordinates (e.g., "
                                  "'39.9042,116.4074')"),
                      S::property("time_offset", "integer",
                                  "Time offset in hours from current time (e.g., 24 for tomorrow, -24 for "
                                  "yesterday). Default is 0 (current time)")});
}

// One row per tool, in the order of "tools/list"; a new tool of the group is
// registered here and nowhere else.
constexpr ToolRow<WeatherKitTools> weatherTools[] = {
    {.name = "weather_get",
     .description = "Get weather information for a specific location. If no location is provided, uses device's current "
                    "location if available",
     .inputSchema = getWeatherSchema,
     .body = &WeatherKitTools::executeGetWeather,
     .emoji = "🌤️",
     .errorPrefix = "Error getting weather: ",
     .errorLogText = "❌ Weather get error: ",
     .displayText = "Get weather information for a location"},
};

}  // namespace

// Returns the one-row table as it stands.
ToolRows<WeatherKitTools> WeatherKitToolCatalog::rows() { return weatherTools; }

}  // namespace brimlet
