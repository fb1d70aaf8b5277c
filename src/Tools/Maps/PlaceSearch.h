#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/JSON/JSONValue.h"
#include "Platform/Location/Coordinate.h"
#include "Platform/MapKit/MapRegion.h"

namespace brimlet {

class LocalSearch;

// The searches behind the place tools: one local search per call, its places
// cut to a limit and turned into answer items. Failures are thrown.
class PlaceSearch {
public:
    explicit PlaceSearch(const LocalSearch& search) : search_(search) {}

    // Result items of the first `limit` places (limit at least 1); throws
    // "No search results" when the search gave no list at all.
    JSONArray searchLocations(const std::string& query, const std::optional<MapRegion>& region, std::int64_t limit) const;
    // The result item of the best match; throws "Location not found".
    JSONObject getLocationDetails(const std::string& placeName) const;
    // Up to ten suggestions around an optional centre (a 0.1 degree region).
    JSONArray getLocationAutocompleteSuggestions(const std::string& query, const std::optional<Coordinate>& center) const;

    // A region around a centre whose deltas are radius / 111000 degrees.
    static MapRegion region(const Coordinate& center, double radiusMetres);

private:
    const LocalSearch& search_;
};

}  // namespace brimlet
