/*
 * Turns platform placemarks and map items into the JSON objects the maps tools return. Two helpers
 * keep the shape uniform: an optional field is written only when present, so an absent part leaves
 * no key rather than a null, and a position always goes in as separate "latitude" and "longitude"
 * keys. formatAddress is shared by the placemark, search-result and suggestion builders, and
 * placemarkEntry adds a position to placemarkDictionary.
 */
#include "Tools/Maps/MapKitDictionaries.h"

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {
namespace {

void setWhenKnown(JSONObject& object, const char* key, const std::optional<std::string>& value) {
    if (value) object[key] = *value;
}

void setPosition(JSONObject& object, const Coordinate& coordinate) {
    object["latitude"] = coordinate.latitude;
    object["longitude"] = coordinate.longitude;
}

}  // namespace

std::optional<std::string> MapKitDictionaries::formatAddress(const Placemark& placemark) {
    const std::optional<std::string>* parts[] = {&placemark.subThoroughfare, &placemark.thoroughfare,
                                                 &placemark.locality,        &placemark.administrativeArea,
                                                 &placemark.postalCode,      &placemark.country};
    std::optional<std::string> address;
    // Missing parts are skipped. The first known part starts the text and each later one is
    // appended after ", ".
    for (const auto* part : parts) {
        if (!*part) continue;
        // For example, with only locality "Cupertino" and country "United States" known, the
        // result is "Cupertino, United States"; with no part known, the optional stays empty.
        address = address ? *address + ", " + **part : **part;
    }
    return address;
}

JSONObject MapKitDictionaries::placemarkDictionary(const Placemark& placemark) {
    JSONObject dictionary;
    setWhenKnown(dictionary, "name", placemark.name);
    setWhenKnown(dictionary, "street", placemark.thoroughfare);
    setWhenKnown(dictionary, "street_number", placemark.subThoroughfare);
    setWhenKnown(dictionary, "city", placemark.locality);
    setWhenKnown(dictionary, "district", placemark.subLocality);
    setWhenKnown(dictionary, "state", placemark.administrativeArea);
    setWhenKnown(dictionary, "county", placemark.subAdministrativeArea);
    setWhenKnown(dictionary, "postal_code", placemark.postalCode);
    setWhenKnown(dictionary, "country", placemark.country);
    setWhenKnown(dictionary, "country_code", placemark.isoCountryCode);
    // formatted_address joins the street parts above into one text but leaves out name, district,
    // county and country code.
    setWhenKnown(dictionary, "formatted_address", formatAddress(placemark));
    return dictionary;
}

JSONObject MapKitDictionaries::placemarkEntry(const Placemark& placemark) {
    JSONObject entry = placemarkDictionary(placemark);
    if (placemark.location) setPosition(entry, *placemark.location);
    return entry;
}

JSONObject MapKitDictionaries::mapItemDictionary(const MapItem& item) {
    std::string name = item.name.value_or("Unknown");
    const ComponentLogger& logger = ComponentLogger::shared<"MapKitTools">();
    // The level check keeps the coordinate text from being built when debug output is off.
    if (logger.isEnabled(LogLevel::debug))
        logger.debug("  📍 Processing item: " + name + " at (" + DecimalText::shortest(item.coordinate.latitude) + ", " +
                     DecimalText::shortest(item.coordinate.longitude) + ")");
    JSONObject dictionary{{"name", name}};
    setPosition(dictionary, item.coordinate);
    // A map item's address comes from its placemark, while its position comes from the item's own
    // coordinate, not from the placemark's location.
    setWhenKnown(dictionary, "address", formatAddress(item.placemark));
    setWhenKnown(dictionary, "phone", item.phoneNumber);
    setWhenKnown(dictionary, "website", item.url);
    setWhenKnown(dictionary, "category", item.pointOfInterestCategory);
    return dictionary;
}

JSONObject MapKitDictionaries::suggestionDictionary(const MapItem& item) {
    JSONObject suggestion{{"title", item.name.value_or("")},
                          {"subtitle", formatAddress(item.placemark).value_or("")}};
    // A suggestion takes its position from the placemark instead, and has none when the placemark
    // has no location.
    if (item.placemark.location) setPosition(suggestion, *item.placemark.location);
    return suggestion;
}

}  // namespace brimlet
