#pragma once

#include <string>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

class Directions;
class Geocoder;

// Geocodes two place names one after the other and asks the routing service
// for the route between the first candidates of each. Failures are thrown.
class RouteCalculator {
public:
    RouteCalculator(const Geocoder& geocoder, const Directions& directions)
        : geocoder_(geocoder), directions_(directions) {}

    // The route dictionary of the first route: distances in metres,
    // kilometres and miles, travel time in seconds and minutes, name,
    // advisories and the toll and highway flags.
    JSONObject calculateRoute(const std::string& origin, const std::string& destination,
                              const std::string& transportType) const;

private:
    JSONObject calculate(const std::string& origin, const std::string& destination,
                         const std::string& transportType) const;

    const Geocoder& geocoder_;
    const Directions& directions_;
};

}  // namespace brimlet
