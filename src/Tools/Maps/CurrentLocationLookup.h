#pragma once

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

class Geocoder;
class LocationManager;

// The device's position with its accuracies and, when asked for, the address
// there. Throws "Unable to get current location" when no fix can be had.
class CurrentLocationLookup {
public:
    CurrentLocationLookup(const LocationManager& manager, const Geocoder& geocoder)
        : manager_(manager), geocoder_(geocoder) {}

    JSONObject getCurrentLocation(bool includeAddress) const;

private:
    void addAddress(JSONObject& answer, double latitude, double longitude) const;

    const LocationManager& manager_;
    const Geocoder& geocoder_;
};

}  // namespace brimlet
