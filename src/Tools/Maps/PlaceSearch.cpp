/*
 * Runs place searches through the local search service and turns the places it returns into JSON
 * answer items. searchLocations does the core work: it starts one search, cuts the list to the
 * limit and converts each place with MapKitDictionaries. getLocationDetails reuses it with no
 * region and a limit of one. Autocomplete runs its own search in a fixed small box and caps the
 * list at ten. The only state is the borrowed search service, so calls share nothing else.
 */
#include "Tools/Maps/PlaceSearch.h"

#include <algorithm>

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/MapKit/LocalSearch.h"
#include "Tools/Maps/MapKitDictionaries.h"

namespace brimlet {
namespace {

// Approximate metres in one degree, used to turn a radius in metres into a span in degrees.
constexpr double metresPerDegree = 111000;
constexpr double suggestionSpan = 0.1;
constexpr size_t suggestionLimit = 10;

std::string describeRegion(const MapRegion& region) {
    auto d = [](double value) { return DecimalText::shortest(value); };
    return "📍 Using region: center(" + d(region.center.latitude) + ", " + d(region.center.longitude) + "), span(" +
           d(region.latitudeDelta) + ", " + d(region.longitudeDelta) + ")";
}

}  // namespace

MapRegion PlaceSearch::region(const Coordinate& center, double radiusMetres) {
    double span = radiusMetres / metresPerDegree;
    return {center, span, span};
}

JSONArray PlaceSearch::searchLocations(const std::string& query, const std::optional<MapRegion>& region,
                                       std::int64_t limit) const {
    const ComponentLogger& logger = ComponentLogger::shared<"MapKitTools">();
    // The query and the centre are the caller's words and position: debug only.
    logger.debug("🔍 searchLocations called with query: '" + query + "', region: " + (region ? "specified" : "nil") +
                 ", limit: " + std::to_string(limit));
    if (region) logger.debug(describeRegion(*region));
    else logger.info("🌍 No region specified, using global search");
    logger.info("🚀 Starting MKLocalSearch...");
    std::optional<std::vector<MapItem>> items;
    try {
        // A search error is logged and rethrown unchanged, so the caller sees the service's own
        // error.
        items = search_.start(query, region);
    } catch (const std::exception& error) {
        logger.error("❌ MKLocalSearch error: " + localizedDescription(error));
        throw;
    }
    // Getting no list at all is a failure. An empty list is not: it yields an empty array.
    if (!items) {
        logger.error("❌ No response from MKLocalSearch");
        throw DomainError("MapKitTools", -1, "No search results");
    }
    size_t found = items->size();
    // The header requires a limit of at least 1. With 25 places and a limit of 10, ten are kept;
    // with 3 places and a limit of 10, three are kept.
    size_t kept = std::min(found, static_cast<size_t>(limit));
    logger.info("📍 MKLocalSearch returned " + std::to_string(found) + " items");
    logger.info("🎯 Processing " + std::to_string(kept) + " results (limited from " + std::to_string(found) + " to " +
                std::to_string(limit) + ")");
    JSONArray results;
    for (size_t index = 0; index < kept; ++index) results.push_back(MapKitDictionaries::mapItemDictionary((*items)[index]));
    logger.info("✅ Returning " + std::to_string(kept) + " formatted results");
    return results;
}

JSONObject PlaceSearch::getLocationDetails(const std::string& placeName) const {
    // Without a region, the best match is whichever place the search lists first. An empty array
    // means the search found nothing.
    JSONArray results = searchLocations(placeName, std::nullopt, 1);
    if (results.empty()) throw DomainError("MapKitTools", -1, "Location not found");
    return *results.front().objectValue();
}

JSONArray PlaceSearch::getLocationAutocompleteSuggestions(const std::string& query,
                                                          const std::optional<Coordinate>& center) const {
    std::optional<MapRegion> region;
    // The box is a fixed 0.1 degrees each way around the centre. Without a centre the search is
    // not bounded.
    if (center) region = MapRegion{*center, suggestionSpan, suggestionSpan};
    auto items = search_.start(query, region);
    JSONArray suggestions;
    // Unlike searchLocations, a missing list gives an empty array rather than an error. Errors
    // from start are not caught here, so they reach the caller unlogged.
    if (!items) return suggestions;
    for (size_t index = 0; index < std::min(items->size(), suggestionLimit); ++index)
        suggestions.push_back(MapKitDictionaries::suggestionDictionary((*items)[index]));
    return suggestions;
}

}  // namespace brimlet
