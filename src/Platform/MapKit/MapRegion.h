#pragma once

#include "Platform/Location/Coordinate.h"

namespace brimlet {

// A rectangle on the map: its centre and its full height and width in degrees.
struct MapRegion {
    Coordinate center;
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

}  // namespace brimlet
