#pragma once

#include "Platform/Location/Coordinate.h"

namespace brimlet {

// Distances along the earth's surface on the WGS 84 ellipsoid.
class GeodesicDistance {
public:
    // The shortest distance in metres between two coordinates; not a finite
    // number when a latitude lies outside -90..90 or a value is not finite.
    static double metres(const Coordinate& from, const Coordinate& to);
};

}  // namespace brimlet
