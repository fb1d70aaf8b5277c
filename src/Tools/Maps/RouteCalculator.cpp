/*
 * Plans a route between two place names. Each name is geocoded in turn through GeocodingLookup.
 * The first candidate's latitude and longitude are read from its entry, and the routing service is
 * asked for routes by the chosen transport type. The first route returned is flattened into a JSON
 * dictionary of distances, times, name, advisories and flags. calculateRoute wraps calculate only
 * to log any failure before rethrowing it. Failures raised here are DomainErrors whose texts tell
 * the user what to try next.
 */
#include "Tools/Maps/RouteCalculator.h"

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/MapKit/Directions.h"
#include "Platform/MapKit/Geocoder.h"
#include "Tools/Maps/GeocodingLookup.h"
#include "Tools/Maps/MapKitDictionaries.h"

namespace brimlet {
namespace {


// For the transit type, this text replaces whatever error the routing service raised.
const std::string transitFailure =
    "Transit routing is not available for this route. This may be because: 1) Public transit data is not available in "
    "this region, 2) No transit routes exist between these locations, or 3) Transit routing requires more specific "
    "location names. Try using automobile or walking directions instead.";
const std::string noRouteFailure =
    "No route found between the specified locations. Please check that both locations are accessible and try using "
    "more specific addresses.";

// Any other text falls back to automobile, including an empty or misspelt one.
TransportType transportTypeFor(const std::string& text) {
    if (text == "walking") return TransportType::walking;
    if (text == "transit") return TransportType::transit;
    return TransportType::automobile;
}

// The position of the first candidate, read from its entry.
std::optional<Coordinate> firstPosition(const JSONArray& entries) {
    const JSONValue& first = entries.front();
    const JSONValue* latitude = first.find("latitude");
    const JSONValue* longitude = first.find("longitude");
    // Both keys must be present and hold numbers. Otherwise there is no position, and positionOf
    // reports the place as not found.
    if (!latitude || !longitude || !latitude->numberValue() || !longitude->numberValue()) return std::nullopt;
    return Coordinate{*latitude->numberValue(), *longitude->numberValue()};
}

// Turns a missing position into the error the caller sees. The error names the role ("origin" or
// "destination") and the place as the caller typed it.
Coordinate positionOf(const JSONArray& entries, const std::string& role, const std::string& place) {
    auto position = firstPosition(entries);
    if (position) return *position;
    // Logged at debug level because the place name is the caller's words.
    ComponentLogger::shared<"MapKitTools">().debug("❌ Failed to geocode " + role + ": '" + place + "'");
    throw DomainError("MapKitTools", -1,
                      "Could not find coordinates for " + role + ": '" + place +
                          "'. Please provide a more specific address or location name.");
}

std::string pointText(const Coordinate& coordinate) {
    return "(" + DecimalText::shortest(coordinate.latitude) + ", " + DecimalText::shortest(coordinate.longitude) + ")";
}

JSONObject routeDictionary(const Route& route) {
    JSONArray notices(route.advisoryNotices.begin(), route.advisoryNotices.end());
    // Derived units, for example: 12500 metres and 900 seconds give 12.5 km, 12500 × milesPerMetre
    // miles, and 15 minutes.
    return {{"distance_meters", route.distance},
            {"distance_km", route.distance / 1000},
            {"distance_miles", route.distance * MapKitDictionaries::milesPerMetre},
            {"expected_travel_time_seconds", route.expectedTravelTime},
            {"expected_travel_time_minutes", route.expectedTravelTime / 60},
            {"name", route.name},
            {"advisory_notices", std::move(notices)},
            {"toll_required", route.hasTolls},
            {"highway_required", route.hasHighways}};
}

}  // namespace

JSONObject RouteCalculator::calculateRoute(const std::string& origin, const std::string& destination,
                                           const std::string& transportType) const {
    // Every failure passes through this one log line, including the geocoding, coordinate and
    // routing errors raised inside calculate. Each is then rethrown unchanged.
    try {
        return calculate(origin, destination, transportType);
    } catch (const std::exception& error) {
        ComponentLogger::shared<"MapKitTools">().error("❌ Geocoding failed: " + localizedDescription(error));
        throw;
    }
}

JSONObject RouteCalculator::calculate(const std::string& origin, const std::string& destination,
                                      const std::string& transportType) const {
    const ComponentLogger& logger = ComponentLogger::shared<"MapKitTools">();
    GeocodingLookup geocoding(geocoder_);
    logger.info("🔍 Starting geocoding for route calculation");
    // Place names are the caller's words: debug only.
    logger.debug("   Origin: '" + origin + "'");
    logger.debug("   Destination: '" + destination + "'");
    logger.info("📍 Geocoding origin address...");
    // Both lookups run without a region hint. Positions are read only after both return, so a
    // lookup error in the origin stops the destination lookup from running.
    JSONArray origins = geocoding.geocodeAddress(origin, std::nullopt);
    logger.info("📍 Origin geocoding result: " + std::to_string(origins.size()) + " locations found");
    logger.info("📍 Geocoding destination address...");
    JSONArray destinations = geocoding.geocodeAddress(destination, std::nullopt);
    logger.info("📍 Destination geocoding result: " + std::to_string(destinations.size()) + " locations found");
    // The origin is checked first, so when neither place has a position the error names the
    // origin.
    Coordinate source = positionOf(origins, "origin", origin);
    Coordinate target = positionOf(destinations, "destination", destination);
    logger.info("✅ Geocoding successful:");
    logger.debug("   Origin: " + pointText(source));
    logger.debug("   Destination: " + pointText(target));
    logger.info("🚗 Setting transport type: " + transportType);
    logger.info("📋 Calculating route with MKDirections...");
    std::vector<Route> routes;
    try {
        // Any error is caught here, so the log shows the routing service's message before it is
        // replaced or rethrown.
        routes = directions_.calculate(source, target, transportTypeFor(transportType));
    } catch (const std::exception& error) {
        logger.error("❌ MKDirections error: " + localizedDescription(error));
        // Only the transit type swaps the service's error for the guidance text. The other types
        // rethrow the original error.
        if (transportType == "transit") throw DomainError("MapKitTools", -1, transitFailure);
        throw;
    }
    // An empty list returned without an error becomes the no-route guidance.
    if (routes.empty()) {
        logger.error("❌ No routes found in response");
        throw DomainError("MapKitTools", -1, noRouteFailure);
    }
    // Only the first route is used; any further routes are dropped.
    const Route& route = routes.front();
    logger.info("✅ Route found successfully");
    logger.info("   Distance: " + DecimalText::shortest(route.distance / 1000) + " km");
    logger.info("   Travel time: " + DecimalText::shortest(route.expectedTravelTime / 60) + " minutes");
    return routeDictionary(route);
}

}  // namespace brimlet
