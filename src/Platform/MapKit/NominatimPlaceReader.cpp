/*
 * Reads one place object of a jsonv2 answer into a Placemark or a MapItem. Each address field
 * comes from the nested "address" object: several key names are tried in order, and the first
 * non-empty text wins. The position comes from "lat" and "lon", which may be numbers or numeric
 * strings. mapItem builds on placemark. It adds the phone number and website from "extratags", and
 * a category only for point-of-interest classes. A missing or ill-typed field leaves its optional
 * empty rather than failing.
 */
#include "Platform/MapKit/NominatimPlaceReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

namespace brimlet {
namespace {

using Text = std::optional<std::string>;

// The first of the keys whose value is a non-empty text.
Text firstText(const nlohmann::json& object, std::initializer_list<const char*> keys) {
    // Anything but an object (null, array, text) gives none, so callers can pass whatever the
    // place holds under a key.
    if (!object.is_object()) return std::nullopt;
    for (const char* key : keys) {
        auto it = object.find(key);
        // An empty string counts as absent: {"road":"","pedestrian":"Rue X"} gives "Rue X".
        if (it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            return it->get<std::string>();
    }
    return std::nullopt;
}

std::optional<double> number(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    if (!it->is_string()) return std::nullopt;
    const std::string& text = it->get_ref<const std::string&>();
    double value = 0;
    // The whole text must parse: "48.8" gives 48.8, while "48.8x", "", " 48.8" and "+48.8" give
    // none. from_chars accepts "inf" and "nan", which isfinite then rejects.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Coordinate> position(const nlohmann::json& place) {
    auto latitude = number(place, "lat");
    auto longitude = number(place, "lon");
    // Both halves are required; a place with only "lat" has no position.
    if (!latitude || !longitude) return std::nullopt;
    return Coordinate{*latitude, *longitude};
}

Text upperCased(Text text) {
    // The cast to unsigned char keeps std::toupper defined for bytes above 127; "fr" becomes "FR".
    if (text) std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Classes of map data that are places of interest rather than addresses.
bool isPointOfInterestClass(const std::string& category) {
    static const char* const classes[] = {"amenity", "shop",    "tourism",          "leisure",   "office",
                                          "craft",   "healthcare", "historic",       "aeroway",   "railway",
                                          "public_transport", "emergency", "sport", "man_made", "club"};
    // The comparison is exact and case-sensitive: "Amenity" is not a class here.
    return std::any_of(std::begin(classes), std::end(classes), [&](const char* c) { return category == c; });
}

Text category(const nlohmann::json& place) {
    // "category" is tried before "class", whichever key the object carries.
    auto kind = firstText(place, {"category", "class"});
    auto type = firstText(place, {"type"});
    // Example: category "amenity" with type "restaurant" gives "amenity:restaurant"; category
    // "highway" gives none, as does a missing type.
    if (!kind || !type || !isPointOfInterestClass(*kind)) return std::nullopt;
    return *kind + ":" + *type;
}

}  // namespace

Placemark NominatimPlaceReader::placemark(const nlohmann::json& place) {
    // A static empty object gives the address reference something that lasts when the place has no
    // "address". contains is checked first because operator[] on a const json must not be used
    // with a missing key.
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& address = place.is_object() && place.contains("address") ? place["address"] : none;
    Placemark placemark;
    placemark.name = firstText(place, {"name"});
    placemark.thoroughfare = firstText(address, {"road", "pedestrian", "footway", "street", "path", "cycleway"});
    placemark.subThoroughfare = firstText(address, {"house_number"});
    placemark.locality = firstText(address, {"city", "town", "village", "municipality", "hamlet"});
    placemark.subLocality = firstText(address, {"suburb", "city_district", "borough", "quarter", "neighbourhood"});
    placemark.administrativeArea = firstText(address, {"state", "province", "region"});
    placemark.subAdministrativeArea = firstText(address, {"county", "state_district"});
    placemark.postalCode = firstText(address, {"postcode"});
    placemark.country = firstText(address, {"country"});
    placemark.isoCountryCode = upperCased(firstText(address, {"country_code"}));
    placemark.location = position(place);
    return placemark;
}

std::optional<MapItem> NominatimPlaceReader::mapItem(const nlohmann::json& place) {
    auto coordinate = position(place);
    if (!coordinate) return std::nullopt;
    static const nlohmann::json none = nlohmann::json::object();
    // Only an object under "extratags" is read; any other value falls back to the empty object, so
    // phone and url stay none.
    const nlohmann::json& tags = place.contains("extratags") && place["extratags"].is_object() ? place["extratags"] : none;
    MapItem item;
    item.placemark = placemark(place);
    // The item's name is the placemark's name, so both come from the single "name" key.
    item.name = item.placemark.name;
    item.coordinate = *coordinate;
    item.phoneNumber = firstText(tags, {"phone", "contact:phone"});
    item.url = firstText(tags, {"website", "contact:website", "url"});
    item.pointOfInterestCategory = category(place);
    return item;
}

}  // namespace brimlet
