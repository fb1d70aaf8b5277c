/*
 * Holds the bodies of the maps tools. Most bodies read their arguments through ToolArgumentReader
 * and refuse missing or out-of-range input with ToolResult::failure. They then build a short-lived
 * helper over the shared services (PlaceSearch, GeocodingLookup, RouteCalculator or
 * CurrentLocationLookup) and wrap its JSON with ToolJSONAnswer. An exception from a helper becomes
 * a failure carrying its localized description. The distance and permission bodies call no such
 * helper and have no try block. Tool listing and name dispatch both come from the
 * MapKitToolCatalog rows.
 */
#include "Tools/Maps/MapKitTools.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Location/Coordinate.h"
#include "Platform/Location/GeodesicDistance.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Tools/Common/ToolArgumentReader.h"
#include "Tools/Common/ToolJSONAnswer.h"
#include "Tools/Common/ToolRow.h"
#include "Tools/Maps/CurrentLocationLookup.h"
#include "Tools/Maps/GeocodingLookup.h"
#include "Tools/Maps/LocationPermissionReport.h"
#include "Tools/Maps/MapKitDictionaries.h"
#include "Tools/Maps/MapKitToolCatalog.h"
#include "Tools/Maps/PlaceSearch.h"
#include "Tools/Maps/RouteCalculator.h"

namespace brimlet {
namespace {

// The constant holds the function, not the logger; each mapsLog() call fetches the shared
// "MapKitTools" logger.
constexpr auto mapsLog = &ComponentLogger::shared<"MapKitTools">;

// The search keeps at least one place; the caps are the schemas' maxima.
constexpr CountRange locationSearchLimit{.smallest = 1, .largest = 50, .fallback = 10};
constexpr CountRange findNearbyLimit{.smallest = 1, .largest = 30, .fallback = 10};

// A required text: present, a string and not empty (blanks count as text).
std::optional<std::string> requiredText(const ToolArgumentReader& reader, const std::string& name) {
    auto text = reader.string(name);
    // A value that is not a string and an empty string both give none, so the body reports the
    // parameter as missing either way.
    if (!text || text->empty()) return std::nullopt;
    return text;
}

// Argument names at info, their values (which may be private) at debug only.
void logCall(const std::string& mark, const std::string& body, const ToolArguments& arguments) {
    const ComponentLogger& log = mapsLog();
    // names starts as "[", so its size is 1 until the first key is added, and size > 1 then
    // decides whether ", " goes before the next key. For example, keys query and limit log as
    // ["query", "limit"]; a null argument object logs as nil.
    std::string names = arguments ? "[" : "nil";
    if (arguments) {
        for (const auto& [key, value] : *arguments) names += (names.size() > 1 ? ", " : "") + ("\"" + key + "\"");
        names += "]";
    }
    log.info(mark + " " + body + " called with arguments: " + names);
    // The values are formatted only when debug is on, so their text is never built otherwise.
    if (arguments && log.isEnabled(LogLevel::debug))
        log.debug(mark + " " + body + " argument values: " + JSONValue(*arguments).description());
}

std::optional<Coordinate> readCenter(const ToolArgumentReader& reader, const std::string& latitude,
                                     const std::string& longitude) {
    auto lat = reader.number(latitude);
    auto lng = reader.number(longitude);
    // Both numbers must be present; a latitude without a longitude, or the reverse, gives no
    // centre at all.
    if (!lat || !lng) return std::nullopt;
    return Coordinate{*lat, *lng};
}

// The refusal of points whose latitude is off the earth's range (no distance
// or place exists there); none when every latitude is within it.
std::optional<ToolResult> latitudeRefusal(std::initializer_list<Coordinate> points) {
    for (const Coordinate& point : points)
        if (!(std::fabs(point.latitude) <= 90)) return ToolResult::failure("Invalid latitude: must be between -90 and 90");
    return std::nullopt;
}

// The refusal of a place looked up off the coordinate ranges, the latitude
// judged first; none when the point is within them.
std::optional<ToolResult> rangeRefusal(const Coordinate& point) {
    if (auto refusal = latitudeRefusal({point})) return refusal;
    // The same negated form refuses a NaN longitude as well; 180 and -180 pass.
    if (!(std::fabs(point.longitude) <= 180)) return ToolResult::failure("Invalid longitude: must be between -180 and 180");
    return std::nullopt;
}

JSONObject coordinates(double latitude, double longitude) {
    return {{"latitude", latitude}, {"longitude", longitude}};
}

double converted(double metres, const std::string& unit) {
    if (unit == "meters") return metres;
    if (unit == "miles") return metres * MapKitDictionaries::milesPerMetre;
    // Any unit other than "meters" or "miles" is treated as kilometres. For example, 1500 m gives
    // 1.5 for "kilometers" and about 0.932 for "miles" (1500 × 0.000621371).
    return metres / 1000;
}

// Converts the array size to the signed 64-bit type given to "count" in the answers.
std::int64_t count(const JSONArray& items) { return static_cast<std::int64_t>(items.size()); }

}  // namespace

// Builds the services from the environment; the overload below moves in a bundle that is already
// made.
MapKitTools::MapKitTools() : services_(MapKitServices::fromEnvironment()) {}

MapKitTools::MapKitTools(MapKitServices services) : services_(std::move(services)) {}

const std::vector<Tool>& MapKitTools::allTools() {
    // Function-local static: the definitions are built from the catalog once, on the first call,
    // and the same vector is returned after that.
    static const std::vector<Tool> tools = toolDefinitions(MapKitToolCatalog::rows());
    return tools;
}

ToolBody MapKitTools::bodyFor(std::string_view toolName) const {
    // Looks the name up in the same catalog rows that allTools lists, with this object bound to
    // the row's body.
    return bindTool(*this, MapKitToolCatalog::rows(), toolName);
}

// MARK: - Place search

ToolResult MapKitTools::executeLocationSearch(const ToolArguments& arguments) const {
    logCall("🗺️", "executeLocationSearch", arguments);
    ToolArgumentReader reader(arguments);
    auto query = requiredText(reader, "query");
    // An empty reader and an unusable query both end in this failure, which is also logged as an
    // error.
    if (reader.isEmpty() || !query) {
        mapsLog().error("❌ Missing required parameter: query");
        return ToolResult::failure("Missing required parameter: query");
    }
    mapsLog().debug("🔍 Searching for: '" + *query + "'");
    std::int64_t limit = reader.count("limit", locationSearchLimit);
    std::optional<MapRegion> region;
    if (auto center = readCenter(reader, "region_lat", "region_lng"))
        region = PlaceSearch::region(*center, reader.number("region_radius").value_or(10000));
    mapsLog().info("🔄 Starting location search with limit " + std::to_string(limit) + "...");
    try {
        JSONArray results = PlaceSearch(*services_.localSearch).searchLocations(*query, region, limit);
        mapsLog().info("✅ Search completed, found " + std::to_string(results.size()) + " results");
        // The count is taken before results is moved into the answer.
        auto found = count(results);
        return ToolJSONAnswer::make(JSONObject{{"query", *query}, {"results", std::move(results)}, {"count", found}});
    } catch (const std::exception& error) {
        mapsLog().error("❌ Search failed: " + localizedDescription(error));
        return ToolResult::failure("Failed to search locations: " + localizedDescription(error));
    }
}

ToolResult MapKitTools::executeFindNearby(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto center = readCenter(reader, "latitude", "longitude");
    auto category = requiredText(reader, "category");
    if (reader.isEmpty() || !center || !category)
        return ToolResult::failure("Missing required parameters: latitude, longitude, category");
    // The clamp is applied after the default: 20 becomes 100, 80000 becomes 50000, and the clamped
    // value is the one echoed as "radius".
    double radius = std::clamp(reader.number("radius").value_or(5000), 100.0, 50000.0);
    std::int64_t limit = reader.count("limit", findNearbyLimit);
    try {
        JSONArray results =
            PlaceSearch(*services_.localSearch).searchLocations(*category, PlaceSearch::region(*center, radius), limit);
        auto found = count(results);
        return ToolJSONAnswer::make(JSONObject{{"center", coordinates(center->latitude, center->longitude)},
                                               {"category", *category},
                                               {"radius", radius},
                                               {"results", std::move(results)},
                                               {"count", found}});
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to find nearby places: " + localizedDescription(error));
    }
}

ToolResult MapKitTools::executeLocationDetails(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto placeName = requiredText(reader, "place_name");
    if (reader.isEmpty() || !placeName) return ToolResult::failure("Missing required parameter: place_name");
    try {
        JSONObject details = PlaceSearch(*services_.localSearch).getLocationDetails(*placeName);
        return ToolJSONAnswer::make(JSONObject{{"place_name", *placeName}, {"details", std::move(details)}});
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to get location details: " + localizedDescription(error));
    }
}

ToolResult MapKitTools::executeLocationAutocomplete(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto query = requiredText(reader, "query");
    if (reader.isEmpty() || !query) return ToolResult::failure("Missing required parameter: query");
    auto center = readCenter(reader, "region_lat", "region_lng");
    try {
        // center is passed on as an optional; it is none when either region coordinate is missing.
        JSONArray suggestions = PlaceSearch(*services_.localSearch).getLocationAutocompleteSuggestions(*query, center);
        auto found = count(suggestions);
        return ToolJSONAnswer::make(
            JSONObject{{"query", *query}, {"suggestions", std::move(suggestions)}, {"count", found}});
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to get autocomplete suggestions: " + localizedDescription(error));
    }
}

// MARK: - Geocoding

ToolResult MapKitTools::executeGeocodeAddress(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto address = requiredText(reader, "address");
    if (reader.isEmpty() || !address) return ToolResult::failure("Missing required parameter: address");
    try {
        // region is passed on as read: none when it is absent or not a string.
        JSONArray results = GeocodingLookup(*services_.geocoder).geocodeAddress(*address, reader.string("region"));
        auto found = count(results);
        return ToolJSONAnswer::make(JSONObject{{"address", *address}, {"results", std::move(results)}, {"count", found}});
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to geocode address: " + localizedDescription(error));
    }
}

ToolResult MapKitTools::executeReverseGeocode(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto latitude = reader.number("latitude");
    auto longitude = reader.number("longitude");
    if (reader.isEmpty() || !latitude || !longitude)
        return ToolResult::failure("Missing required parameters: latitude, longitude");
    // The range check runs before the geocoder, so an off-range coordinate never reaches it; the
    // refusal is returned as the tool's failure.
    if (auto refusal = rangeRefusal({*latitude, *longitude})) return *refusal;
    try {
        JSONObject address = GeocodingLookup(*services_.geocoder).reverseGeocode(*latitude, *longitude);
        return ToolJSONAnswer::make(
            JSONObject{{"coordinates", coordinates(*latitude, *longitude)}, {"address", std::move(address)}});
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to reverse geocode coordinates: " + localizedDescription(error));
    }
}

// MARK: - Routes and distances

ToolResult MapKitTools::executeCalculateRoute(const ToolArguments& arguments) const {
    logCall("🗺️", "executeCalculateRoute", arguments);
    ToolArgumentReader reader(arguments);
    auto origin = requiredText(reader, "origin");
    auto destination = requiredText(reader, "destination");
    if (reader.isEmpty() || !origin || !destination) {
        mapsLog().error("❌ Missing required parameters for route calculation");
        return ToolResult::failure("Missing required parameters: origin, destination");
    }
    // Any transport_type string passes through; only its absence gives "automobile".
    std::string transportType = reader.string("transport_type").value_or("automobile");
    // As in logCall, the place texts are logged at debug only.
    mapsLog().debug("🚗 Calculating route: '" + *origin + "' → '" + *destination + "' via " + transportType);
    try {
        JSONObject route =
            RouteCalculator(*services_.geocoder, *services_.directions).calculateRoute(*origin, *destination, transportType);
        mapsLog().info("✅ Route calculation successful");
        return ToolJSONAnswer::make(JSONObject{{"origin", *origin},
                                               {"destination", *destination},
                                               {"transport_type", transportType},
                                               {"route", std::move(route)}});
    } catch (const std::exception& error) {
        mapsLog().error("❌ Route calculation failed: " + localizedDescription(error));
        return ToolResult::failure("Failed to calculate route: " + localizedDescription(error));
    }
}

ToolResult MapKitTools::executeCalculateDistance(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto lat1 = reader.number("lat1");
    auto lng1 = reader.number("lng1");
    auto lat2 = reader.number("lat2");
    auto lng2 = reader.number("lng2");
    if (reader.isEmpty() || !lat1 || !lng1 || !lat2 || !lng2)
        return ToolResult::failure("Missing required parameters: lat1, lng1, lat2, lng2");
    // A longitude past ±180 still names a meridian, so only the latitudes are judged.
    if (auto refusal = latitudeRefusal({{*lat1, *lng1}, {*lat2, *lng2}})) return *refusal;
    std::string unit = reader.string("unit").value_or("kilometers");
    // The distance is computed in metres and converted only for the answer, while "unit" echoes
    // the text as given.
    double metres = GeodesicDistance::metres({*lat1, *lng1}, {*lat2, *lng2});
    return ToolJSONAnswer::make(JSONObject{{"point1", coordinates(*lat1, *lng1)},
                                           {"point2", coordinates(*lat2, *lng2)},
                                           {"distance", converted(metres, unit)},
                                           {"unit", unit},
                                           {"calculation", "straight_line"}});
}

// MARK: - Current location and permission

ToolResult MapKitTools::executeGetCurrentLocation(const ToolArguments& arguments) const {
    const ComponentLogger& log = mapsLog();
    logCall("📍", "executeGetCurrentLocation", arguments);
    ToolArgumentReader reader(arguments);
    // Only a boolean false leaves the address out; absence gives true.
    bool includeAddress = reader.boolean("include_address").value_or(true);
    log.info(std::string("🔍 Getting current location, includeAddress: ") + (includeAddress ? "true" : "false"));
    try {
        JSONObject answer =
            CurrentLocationLookup(*services_.locationManager, *services_.geocoder).getCurrentLocation(includeAddress);
        log.info("✅ Successfully got current location");
        return ToolJSONAnswer::make(answer);
    } catch (const std::exception& error) {
        log.error("❌ Failed to get current location: " + localizedDescription(error));
        return ToolResult::failure("Failed to get current location: " + localizedDescription(error));
    }
}

ToolResult MapKitTools::executeCheckLocationPermissions() const {
    // Takes no arguments and has no try block; the report only reads the manager's status and its
    // services flag.
    return ToolJSONAnswer::make(LocationPermissionReport::make(*services_.locationManager));
}

}  // namespace brimlet
