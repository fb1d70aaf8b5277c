#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "Platform/MapKit/MapItem.h"
#include "Platform/MapKit/Placemark.h"

namespace brimlet {

// Turns the place objects of a Nominatim "jsonv2" answer (with address
// details and extra tags) into placemarks and map items.
class NominatimPlaceReader {
public:
    static Placemark placemark(const nlohmann::json& place);
    // None for a place without a readable position.
    static std::optional<MapItem> mapItem(const nlohmann::json& place);
};

}  // namespace brimlet
