/*
 * Computes the WGS 84 geodesic distance between two coordinates with GeographicLib's inverse
 * solution.
 */
#include "Platform/Location/GeodesicDistance.h"

#include <cmath>
#include <limits>

#include <GeographicLib/Geodesic.hpp>

namespace brimlet {

double GeodesicDistance::metres(const Coordinate& from, const Coordinate& to) {
    // Latitudes beyond ±90 give NaN before the library is called.
    if (std::fabs(from.latitude) > 90 || std::fabs(to.latitude) > 90) return std::numeric_limits<double>::quiet_NaN();
    double distance = 0;
    GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude, to.longitude, distance);
    return distance;
}

}  // namespace brimlet
