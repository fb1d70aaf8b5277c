/*
 * Exercises forward and reverse geocoding, route calculation and straight-line distance. The
 * geocoding and routing tests script the fake service's /search, /reverse and /route/v1/ answers,
 * then check both the tool's JSON answer and the request paths and query values recorded in
 * service_.targets. Routing geocodes origin and destination through /search first and takes the
 * first candidate of each, so a /search answer must be scripted before a route is asked for.
 * Distance sends no request: it is computed from the four coordinates, with the same latitude
 * check that reverse_geocode applies.
 */
#include <gtest/gtest.h>

#include "Tools/Maps/MapsFixture.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

using MapKitGeocodingTest = MapsFixture;
using MapKitRouteTest = MapsFixture;

// Two candidates sharing a name; the first, with a city, a state and a lower-case country code, is
// the one routing picks and the one geocoding lists first.
const std::string berlin = R"([{"name": "Berlin", "lat": "52.5170365", "lon": "13.3888599",
    "address": {"city": "Berlin", "state": "Berlin", "country": "Deutschland", "country_code": "de"}},
    {"name": "Berlin", "lat": "44.4687", "lon": "-71.1851", "address": {"town": "Berlin", "country": "United States"}}])";

// An OSRM answer with one route of the given length that crosses a toll motorway.
std::string osrmRoute(double metres, double seconds) {
    // Distance and duration are spliced in as numbers; the first step's intersection carries both
    // "motorway" and "toll" classes, and the leg summary is what the route test expects as the
    // route name.
    return R"({"code": "Ok", "routes": [{"distance": )" + std::to_string(metres) + R"(, "duration": )" +
           std::to_string(seconds) + R"(, "legs": [{"summary": "A 9, A 2", "steps": [
               {"intersections": [{"classes": ["motorway", "toll"]}, {}]}, {"intersections": [{"classes": []}]}]}]}]})";
}

TEST_F(MapKitGeocodingTest, GeocodeAnswersEveryCandidateWithItsPosition) {
    service_.answer("/search", berlin);
    // A non-string region is ignored rather than refused, and the address is echoed with its
    // spaces untouched.
    auto answer = json(call("geocode_address", JSONObject{{"address", " Berlin "}, {"region", 7}}));
    EXPECT_EQ(*answer.find("address"), JSONValue(" Berlin "));
    // Both candidates are counted, the second with only a town and a country.
    EXPECT_EQ(*answer.find("count"), JSONValue(2));
    // The first candidate's country_code comes out upper-cased, and formatted_address joins city,
    // state and country.
    EXPECT_EQ((*answer.find("results")->arrayValue())[0],
              JSONValue(JSONObject{{"name", "Berlin"},
                                   {"city", "Berlin"},
                                   {"state", "Berlin"},
                                   {"country", "Deutschland"},
                                   {"country_code", "DE"},
                                   {"formatted_address", "Berlin, Berlin, Deutschland"},
                                   {"latitude", 52.5170365},
                                   {"longitude", 13.3888599}}));
    // The query is sent untrimmed, exactly as given.
    EXPECT_EQ(queryValue(service_.targets().back(), "q"), " Berlin ");

    service_.answer("/search", "[]");
    // An empty list is a failure, not an answer with a count of 0.
    EXPECT_EQ(call("geocode_address", JSONObject{{"address", "Nowhere"}}),
              ToolResult::failure("Failed to geocode address: No locations found"));
}

TEST_F(MapKitGeocodingTest, ReverseGeocodeChecksRangesThenAnswersTheAddress) {
    // The body's name is empty, and the expected address below has no name member.
    service_.answer("/reverse", R"({"name": "", "lat": "48.85", "lon": "2.35", "address": {"road": "Rue de Rivoli",
        "house_number": "1", "city": "Paris", "country": "France", "country_code": "fr"}})");
    // Latitude is checked before longitude, so 91 together with 200 reports the latitude.
    const std::tuple<double, double, const char*> refused[] = {
        {90.5, 0.0, "Invalid latitude: must be between -90 and 90"},
        {91.0, 200.0, "Invalid latitude: must be between -90 and 90"},
        {0.0, -180.5, "Invalid longitude: must be between -180 and 180"},
    };
    for (const auto& [latitude, longitude, text] : refused)
        EXPECT_EQ(call("reverse_geocode", JSONObject{{"latitude", latitude}, {"longitude", longitude}}),
                  ToolResult::failure(text));
    // The bounds themselves are accepted.
    auto answer = json(call("reverse_geocode", JSONObject{{"latitude", 90.0}, {"longitude", -180.0}}));
    EXPECT_EQ(plain(answer.find("coordinates")), plain(JSONValue(JSONObject{{"latitude", 90.0}, {"longitude", -180.0}})));
    EXPECT_EQ(*answer.find("address"), JSONValue(JSONObject{{"street", "Rue de Rivoli"},
                                                             {"street_number", "1"},
                                                             {"city", "Paris"},
                                                             {"country", "France"},
                                                             {"country_code", "FR"},
                                                             {"formatted_address", "1, Rue de Rivoli, Paris, France"}}));
    // Whole-number coordinates go out without a fraction.
    EXPECT_EQ(queryValue(service_.targets().back(), "lat"), "90");
    EXPECT_EQ(queryValue(service_.targets().back(), "lon"), "-180");

    // A body with an "error" member is a failure here, unlike get_current_location, which just
    // leaves the address out.
    service_.answer("/reverse", R"({"error": "Unable to geocode"})");
    EXPECT_EQ(call("reverse_geocode", JSONObject{{"latitude", 0.5}, {"longitude", 0.5}}),
              ToolResult::failure("Failed to reverse geocode coordinates: No address found for coordinates"));
}

TEST_F(MapKitRouteTest, RoutesBetweenTheFirstCandidatesByCar) {
    service_.answer("/search", berlin);
    // The route is one statute mile, 1609.344 metres, driven in 90 seconds.
    service_.answer("/route/v1/", osrmRoute(1609.344, 90));
    auto answer = json(call("calculate_route", JSONObject{{"origin", "Berlin"}, {"destination", "Berlin"}}));
    EXPECT_EQ(*answer.find("transport_type"), JSONValue("automobile"));
    EXPECT_EQ(*answer.find("origin"), JSONValue("Berlin"));
    const JSONValue& route = *answer.find("route");
    EXPECT_EQ(*route.find("distance_meters"), JSONValue(1609.344));
    // Kilometres are metres / 1000, so 1609.344 becomes 1.609344; minutes are 90 / 60 = 1.5.
    EXPECT_EQ(*route.find("distance_km"), JSONValue(1.609344));
    // One statute mile, in miles as the answer counts them (0.000621371 miles a metre).
    EXPECT_EQ(*route.find("distance_miles"), JSONValue(0.9999996906240001));
    EXPECT_EQ(plain(route.find("expected_travel_time_seconds")), 90);
    EXPECT_EQ(*route.find("expected_travel_time_minutes"), JSONValue(1.5));
    EXPECT_EQ(*route.find("name"), JSONValue("A 9, A 2"));
    // advisory_notices is present even when empty.
    EXPECT_EQ(*route.find("advisory_notices"), JSONValue(JSONArray{}));
    EXPECT_EQ(*route.find("toll_required"), JSONValue(true));
    EXPECT_EQ(*route.find("highway_required"), JSONValue(true));
    auto routes = service_.targets("/route/");
    ASSERT_EQ(routes.size(), 1u);
    // Both ends are the first Berlin candidate, written longitude first and then latitude, joined
    // by ";" on the driving profile.
    EXPECT_EQ(routes[0].substr(0, routes[0].find('?')), "/route/v1/driving/13.3888599,52.5170365;13.3888599,52.5170365");
    // One /search request per endpoint, even though both texts are the same.
    EXPECT_EQ(service_.targets("/search").size(), 2u);
}

TEST_F(MapKitRouteTest, TransportTypeTextChoosesTheProfile) {
    service_.answer("/search", berlin);
    service_.answer("/route/v1/", osrmRoute(100, 60));
    // Only the exact lower-case "walking" selects the foot profile; any other text, including
    // "Walking" and the empty string, uses driving and is echoed unchanged, while a non-string is
    // answered as "automobile".
    const std::tuple<JSONValue, std::string, JSONValue> cases[] = {
        {JSONValue("walking"), "/route/v1/foot/", JSONValue("walking")},
        {JSONValue("Walking"), "/route/v1/driving/", JSONValue("Walking")},
        {JSONValue("hovercraft"), "/route/v1/driving/", JSONValue("hovercraft")},
        {JSONValue(""), "/route/v1/driving/", JSONValue("")},
        {JSONValue(3), "/route/v1/driving/", JSONValue("automobile")},
    };
    for (const auto& [type, path, echoed] : cases) {
        auto answer = json(call("calculate_route", JSONObject{{"origin", "a"}, {"destination", "b"}, {"transport_type", type}}));
        EXPECT_EQ(*answer.find("transport_type"), echoed);
        // rfind(path, 0) == 0 checks that the last route request starts with the expected profile
        // path.
        EXPECT_EQ(service_.targets("/route/").back().rfind(path, 0), 0u) << path;
    }
}

TEST_F(MapKitRouteTest, RouteFailuresAnswerTheirTexts) {
    service_.answer("/search", berlin);
    // The NoRoute code is replaced by a fixed explanation, and the service's own message is not
    // shown.
    service_.answer("/route/v1/", R"({"code": "NoRoute", "message": "Impossible route between points", "routes": []})", 400);
    EXPECT_EQ(call("calculate_route", JSONObject{{"origin", "a"}, {"destination", "b"}}),
              ToolResult::failure("Failed to calculate route: No route found between the specified locations. Please "
                                  "check that both locations are accessible and try using more specific addresses."));
    // Any other code passes the service's message through.
    service_.answer("/route/v1/", R"({"code": "InvalidQuery", "message": "Query string malformed"})", 400);
    EXPECT_EQ(call("calculate_route", JSONObject{{"origin", "a"}, {"destination", "b"}, {"transport_type", "walking"}}),
              ToolResult::failure("Failed to calculate route: Query string malformed"));
    // Transit fails before any route request is sent; only the start of its text is fixed.
    auto transit = call("calculate_route", JSONObject{{"origin", "a"}, {"destination", "b"}, {"transport_type", "transit"}});
    EXPECT_TRUE(transit.isError);
    EXPECT_EQ(transit.text.rfind("Failed to calculate route: Transit routing is not available for this route.", 0), 0u);
    EXPECT_TRUE(service_.targets("/route/v1/transit").empty());

    TestLogging::sink().clear();
    // A candidate without lat and lon counts as not found for the origin; the error is logged
    // twice, once at geocoding and once for the route.
    service_.answer("/search", R"([{"name": "Somewhere"}])");
    EXPECT_EQ(call("calculate_route", JSONObject{{"origin", "Vague"}, {"destination", "b"}}),
              ToolResult::failure("Failed to calculate route: Could not find coordinates for origin: 'Vague'. Please "
                                  "provide a more specific address or location name."));
    EXPECT_TRUE(TestLogging::sink().containsPrefix("❌ Geocoding failed: Could not find coordinates for origin"));
    EXPECT_TRUE(TestLogging::sink().containsPrefix("❌ Route calculation failed: Could not find coordinates"));

    // No candidates at all gives the geocoder's own text.
    service_.answer("/search", "[]");
    EXPECT_EQ(call("calculate_route", JSONObject{{"origin", "a"}, {"destination", "b"}}),
              ToolResult::failure("Failed to calculate route: No locations found"));
}

TEST_F(MapKitRouteTest, DistanceIsGeodesicInTheChosenUnit) {
    // Paris to London on the WGS 84 ellipsoid.
    JSONObject points{{"lat1", 48.8566}, {"lng1", 2.3522}, {"lat2", 51.5074}, {"lng2", -0.1278}};
    // Expected geodesic length in metres; the kilometre case divides it by 1000 and the mile case
    // uses 343923.1 × 0.000621371 ≈ 213.7038.
    double metres = 343923.1;
    // An unknown unit such as "feet" still answers kilometres but echoes the unit text; a
    // non-string unit is answered as "kilometers".
    const std::tuple<std::optional<JSONValue>, double, JSONValue> cases[] = {
        {std::nullopt, metres / 1000, JSONValue("kilometers")},
        {JSONValue("meters"), metres, JSONValue("meters")},
        {JSONValue("miles"), 213.7038, JSONValue("miles")},  // 343.9 km
        {JSONValue("feet"), metres / 1000, JSONValue("feet")},
        {JSONValue(1), metres / 1000, JSONValue("kilometers")},
    };
    for (const auto& [unit, expected, echoed] : cases) {
        JSONObject arguments = points;
        if (unit) arguments["unit"] = *unit;
        auto answer = json(call("calculate_distance", arguments));
        // The tolerance is relative: one millionth of the expected value.
        EXPECT_NEAR(*answer.find("distance")->doubleValue(), expected, expected * 1e-6);
        EXPECT_EQ(*answer.find("unit"), echoed);
        EXPECT_EQ(*answer.find("calculation"), JSONValue("straight_line"));
        EXPECT_EQ(*answer.find("point2"), JSONValue(JSONObject{{"latitude", 51.5074}, {"longitude", -0.1278}}));
    }
    // Identical points give exactly zero.
    auto same = json(call("calculate_distance", JSONObject{{"lat1", 1.5}, {"lng1", 2.5}, {"lat2", 1.5}, {"lng2", 2.5}}));
    EXPECT_EQ(plain(same.find("distance")), 0);
}

// A point off the coordinate ranges has no distance: refused as
// "reverse_geocode" refuses it, latitudes judged first, bounds inclusive.
TEST_F(MapKitRouteTest, ALatitudeOffItsRangeIsRefusedAsReverseGeocodeRefusesIt) {
    // Each case has a latitude off its range; the third also has longitude 200, yet the latitude
    // is what gets reported.
    const JSONObject refused[] = {
        {{"lat1", 91.0}, {"lng1", 0.0}, {"lat2", 0.0}, {"lng2", 0.0}},
        {{"lat1", 0.0}, {"lng1", 0.0}, {"lat2", -90.5}, {"lng2", 0.0}},
        {{"lat1", 0.0}, {"lng1", 200.0}, {"lat2", 91.0}, {"lng2", 0.0}},
    };
    for (const auto& points : refused)
        EXPECT_EQ(call("calculate_distance", points), ToolResult::failure("Invalid latitude: must be between -90 and 90"))
            << JSONValue(points).description();
    // Longitude is not range-checked here: 200 lies on the same meridian as -160, so both points
    // coincide.
    auto wrapped = json(call("calculate_distance", JSONObject{{"lat1", 0.0}, {"lng1", 200.0}, {"lat2", 0.0}, {"lng2", -160.0}}));
    EXPECT_NEAR(*wrapped.find("distance")->doubleValue(), 0.0, 1e-6) << "longitude 200 is the meridian -160";
    // Both poles at the extreme longitudes are accepted; the result is the pole-to-pole meridian
    // length in kilometres.
    auto edges = json(call("calculate_distance", JSONObject{{"lat1", 90.0}, {"lng1", -180.0}, {"lat2", -90.0}, {"lng2", 180.0}}));
    EXPECT_NEAR(*edges.find("distance")->doubleValue(), 20003.93, 0.01) << "pole to pole, in kilometres";
}

}  // namespace
}  // namespace brimlet::testing
