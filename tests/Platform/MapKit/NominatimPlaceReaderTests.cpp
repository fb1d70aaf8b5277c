/*
 * Checks that NominatimPlaceReader turns a parsed place into a map item. Latitude and longitude
 * are read from strings or numbers, address parts become placemark fields, and extra tags give the
 * phone and URL. A place without a readable position yields no item.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/MapKit/NominatimPlaceReader.h"

namespace brimlet::testing {
namespace {

TEST(NominatimPlaceReaderTest, ReadsAddressPartsPositionAndDetails) {
    auto place = nlohmann::json::parse(R"({
        "lat": "48.8583701", "lon": "2.2944813", "category": "tourism", "type": "attraction", "name": "Tour Eiffel",
        "address": {"house_number": "5", "road": "Avenue Anatole France", "suburb": "Gros-Caillou", "town": "Paris",
                    "county": "Paris", "state": "Île-de-France", "postcode": "75007", "country": "France",
                    "country_code": "fr"},
        "extratags": {"website": "https://www.toureiffel.paris/fr", "phone": "+33 892 70 12 39"}})");
    auto item = NominatimPlaceReader::mapItem(place);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name, "Tour Eiffel");
    EXPECT_DOUBLE_EQ(item->coordinate.latitude, 48.8583701);
    EXPECT_DOUBLE_EQ(item->coordinate.longitude, 2.2944813);
    EXPECT_EQ(item->phoneNumber, "+33 892 70 12 39");
    EXPECT_EQ(item->url, "https://www.toureiffel.paris/fr");
    // Category and type are joined with a colon.
    EXPECT_EQ(item->pointOfInterestCategory, "tourism:attraction");
    const Placemark& placemark = item->placemark;
    // The road number maps to subThoroughfare, the road to thoroughfare, the town to locality, the
    // suburb to subLocality, the state to administrativeArea and the county to
    // subAdministrativeArea.
    EXPECT_EQ(placemark.subThoroughfare, "5");
    EXPECT_EQ(placemark.thoroughfare, "Avenue Anatole France");
    EXPECT_EQ(placemark.locality, "Paris");
    EXPECT_EQ(placemark.subLocality, "Gros-Caillou");
    EXPECT_EQ(placemark.administrativeArea, "Île-de-France");
    EXPECT_EQ(placemark.subAdministrativeArea, "Paris");
    EXPECT_EQ(placemark.postalCode, "75007");
    // The country code is upper-cased.
    EXPECT_EQ(placemark.isoCountryCode, "FR");
    ASSERT_TRUE(placemark.location);
}

TEST(NominatimPlaceReaderTest, UnknownPartsStayAbsent) {
    // A numeric lon is accepted as well as a string, and an empty name counts as absent.
    auto place = nlohmann::json::parse(
        R"({"lat": "1.5", "lon": 2, "category": "place", "type": "city", "name": "", "address": {"country": "Xland"}})");
    auto item = NominatimPlaceReader::mapItem(place);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->name);
    EXPECT_FALSE(item->pointOfInterestCategory);  // a city is no point of interest
    EXPECT_FALSE(item->placemark.thoroughfare);
    EXPECT_EQ(item->placemark.country, "Xland");
    EXPECT_DOUBLE_EQ(item->coordinate.longitude, 2);
}

TEST(NominatimPlaceReaderTest, APlaceWithoutAReadablePositionIsNoMapItem) {
    // A word, a missing lat and a number with trailing characters are each refused, so the whole
    // string must be a number.
    for (const char* text : {R"({"lat": "north", "lon": "2"})", R"({"lon": "2"})", R"({"lat": "1", "lon": "2x"})"}) {
        auto place = nlohmann::json::parse(text);
        EXPECT_FALSE(NominatimPlaceReader::mapItem(place)) << text;
        // A placemark is still built, but without a location.
        EXPECT_FALSE(NominatimPlaceReader::placemark(place).location) << text;
    }
}

}  // namespace
}  // namespace brimlet::testing
