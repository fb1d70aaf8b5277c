/*
 * Looks up places through the shared geocoding client in two directions: from an address to
 * candidate placemarks, and from a coordinate to the placemark there. Each method makes one GET,
 * and NominatimPlaceReader builds each placemark from the JSON answer. Request failures come out
 * of the client's get. An answer of the wrong JSON shape gives an empty list rather than an error.
 */
#include "Platform/MapKit/Geocoder.h"

#include <nlohmann/json.hpp>

#include "Platform/Foundation/DecimalText.h"
#include "Platform/MapKit/NominatimClient.h"
#include "Platform/MapKit/NominatimPlaceReader.h"

namespace brimlet {

Geocoder::Geocoder(std::shared_ptr<NominatimClient> client) : client_(std::move(client)) {}

std::shared_ptr<Geocoder> Geocoder::fromEnvironment() {
    return std::make_shared<Geocoder>(NominatimClient::fromEnvironment());
}

std::vector<Placemark> Geocoder::geocodeAddressString(const std::string& address) const {
    // addressdetails=1 asks for the nested address object that the reader takes street, city and
    // country from; limit=5 caps the candidates.
    auto answer = client_->get("/search", {{"q", address}, {"addressdetails", "1"}, {"limit", "5"}});
    std::vector<Placemark> placemarks;
    if (!answer.is_array()) return placemarks;
    // A place without a readable lat and lon is still kept, with its location left empty.
    for (const auto& place : answer) placemarks.push_back(NominatimPlaceReader::placemark(place));
    return placemarks;
}

std::vector<Placemark> Geocoder::reverseGeocodeLocation(const Coordinate& coordinate) const {
    auto answer = client_->get("/reverse", {{"lat", DecimalText::shortest(coordinate.latitude)},
                                            {"lon", DecimalText::shortest(coordinate.longitude)},
                                            {"addressdetails", "1"},
                                            {"zoom", "18"}});
    // A coordinate the service cannot place is answered {"error": "Unable to geocode"}.
    if (!answer.is_object() || answer.contains("error")) return {};
    // A reverse answer is a single place object, so the list holds at most one placemark.
    return {NominatimPlaceReader::placemark(answer)};
}

}  // namespace brimlet
