#pragma once

#include <optional>
#include <string>

#include "Platform/Location/Coordinate.h"

namespace brimlet {

// A place as the geocoder describes it: the address parts it knows (each
// absent when unknown) and, when known, its position.
struct Placemark {
    std::optional<std::string> name;
    std::optional<std::string> thoroughfare;     // street
    std::optional<std::string> subThoroughfare;  // house number
    std::optional<std::string> locality;         // city
    std::optional<std::string> subLocality;      // district
    std::optional<std::string> administrativeArea;
    std::optional<std::string> subAdministrativeArea;
    std::optional<std::string> postalCode;
    std::optional<std::string> country;
    std::optional<std::string> isoCountryCode;  // upper case, e.g. "FR"
    std::optional<Coordinate> location;
};

}  // namespace brimlet
