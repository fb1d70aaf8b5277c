#pragma once

#include <optional>
#include <string>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

class Geocoder;

// The geocoding behind the geocoding and route tools: one request per call,
// its placemarks turned into answer dictionaries. Failures are thrown.
class GeocodingLookup {
public:
    explicit GeocodingLookup(const Geocoder& geocoder) : geocoder_(geocoder) {}

    // The placemark entries of every candidate, never empty; throws "No
    // locations found". The region is accepted but does not narrow the
    // request.
    JSONArray geocodeAddress(const std::string& address, const std::optional<std::string>& region) const;
    // The address dictionary of the first placemark at the coordinate;
    // throws "No address found for coordinates".
    JSONObject reverseGeocode(double latitude, double longitude) const;

private:
    const Geocoder& geocoder_;
};

}  // namespace brimlet
