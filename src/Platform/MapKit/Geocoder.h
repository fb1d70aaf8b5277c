#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Location/Coordinate.h"
#include "Platform/MapKit/Placemark.h"

namespace brimlet {

class NominatimClient;

// Forward and reverse geocoding through the geocoding service. Each call is
// one bounded request; failures are thrown as DomainError.
class Geocoder {
public:
    explicit Geocoder(std::shared_ptr<NominatimClient> client);
    static std::shared_ptr<Geocoder> fromEnvironment();

    // The candidate places for an address or place name, best first; empty
    // when the service knows none.
    std::vector<Placemark> geocodeAddressString(const std::string& address) const;
    // The place at a coordinate; empty when the service knows none.
    std::vector<Placemark> reverseGeocodeLocation(const Coordinate& coordinate) const;

private:
    std::shared_ptr<NominatimClient> client_;
};

}  // namespace brimlet
