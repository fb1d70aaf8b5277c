/*
 * Turns the shared geocoder's results into answer JSON, address to placemark entries or coordinate
 * to one address dictionary; an empty result becomes a DomainError, so callers get either a filled
 * answer or an exception.
 */
#include "Tools/Maps/GeocodingLookup.h"

#include "Platform/Foundation/DomainError.h"
#include "Platform/MapKit/Geocoder.h"
#include "Tools/Maps/MapKitDictionaries.h"

namespace brimlet {

JSONArray GeocodingLookup::geocodeAddress(const std::string& address, const std::optional<std::string>&) const {
    std::vector<Placemark> placemarks = geocoder_.geocodeAddressString(address);
    if (placemarks.empty()) throw DomainError("MapKitTools", -1, "No locations found");
    JSONArray entries;
    // Each entry is placemarkEntry, so candidates carry latitude and longitude whenever the
    // placemark has a location.
    for (const auto& placemark : placemarks) entries.push_back(MapKitDictionaries::placemarkEntry(placemark));
    return entries;
}

JSONObject GeocodingLookup::reverseGeocode(double latitude, double longitude) const {
    std::vector<Placemark> placemarks = geocoder_.reverseGeocodeLocation({latitude, longitude});
    if (placemarks.empty()) throw DomainError("MapKitTools", -1, "No address found for coordinates");
    // Only the first placemark counts, and no position is added to the address.
    return MapKitDictionaries::placemarkDictionary(placemarks.front());
}

}  // namespace brimlet
