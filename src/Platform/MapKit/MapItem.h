#pragma once

#include <optional>
#include <string>

#include "Platform/Location/Coordinate.h"
#include "Platform/MapKit/Placemark.h"

namespace brimlet {

// One place a local search found.
struct MapItem {
    std::optional<std::string> name;
    Placemark placemark;
    Coordinate coordinate;  // the place's own position, always known
    std::optional<std::string> phoneNumber;
    std::optional<std::string> url;
    // The kind of place as the map data names it ("amenity:restaurant").
    std::optional<std::string> pointOfInterestCategory;
};

}  // namespace brimlet
