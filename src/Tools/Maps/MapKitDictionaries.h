#pragma once

#include <optional>
#include <string>

#include "Platform/JSON/JSONValue.h"
#include "Platform/MapKit/MapItem.h"
#include "Platform/MapKit/Placemark.h"

namespace brimlet {

// How the maps tools describe places in their answers.
class MapKitDictionaries {
public:
    // Distances are given in miles as metres times this.
    static constexpr double milesPerMetre = 0.000621371;

    // House number, street, city, state, postal code and country, the known
    // ones joined by ", "; none when no part is known.
    static std::optional<std::string> formatAddress(const Placemark& placemark);
    // The known address parts by key, with "formatted_address"; no position.
    static JSONObject placemarkDictionary(const Placemark& placemark);
    // The address dictionary plus "latitude" and "longitude" when known.
    static JSONObject placemarkEntry(const Placemark& placemark);
    // A search result: name ("Unknown" when none), position, and address,
    // phone, website and category when known.
    static JSONObject mapItemDictionary(const MapItem& item);
    // A completion: "title" and "subtitle" (empty texts when unknown) and the
    // placemark's position when known.
    static JSONObject suggestionDictionary(const MapItem& item);
};

}  // namespace brimlet
