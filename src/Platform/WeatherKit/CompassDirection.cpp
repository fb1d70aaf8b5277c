/*
 * Names the compass point nearest to a bearing, each of the sixteen points covering 22.5 degrees.
 */
#include "Platform/WeatherKit/CompassDirection.h"

#include <cmath>

namespace brimlet {

std::string CompassDirection::abbreviation(double degrees) {
    static const char* const points[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                         "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // The outer fmod brings negative bearings into [0, 360): -10 becomes 350, which rounds to
    // index 16 and wraps to "N" through % 16.
    double normalized = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    auto index = static_cast<int>(std::lround(normalized / 22.5)) % 16;
    return points[index];
}

}  // namespace brimlet
