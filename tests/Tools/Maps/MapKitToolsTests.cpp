/*
 * Covers the search, nearby, details and autocomplete tools and the argument handling shared by
 * all the map tools. Each fixture test scripts the fake geocoding service's answer, using
 * places(n) for a list of n numbered places or place for a single entry. It then calls a tool by
 * name and checks the JSON answer together with the recorded request targets, whose query values
 * are read back with queryValue. Required arguments are validated before any request; numeric ones
 * are clamped to ranges, and whole numbers must behave as their double equivalents. The last test
 * builds its own MapKitTools from explicit services to check which text reaches error-level log
 * lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Location/LocationManager.h"
#include "Platform/Logging/LogEntry.h"
#include "Platform/MapKit/Directions.h"
#include "Platform/MapKit/Geocoder.h"
#include "Platform/MapKit/LocalSearch.h"
#include "Platform/MapKit/NominatimClient.h"
#include "Tools/Maps/MapsFixture.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

using MapKitToolsTest = MapsFixture;

// Thin alias for JSONValue::find, which answers nullptr for an absent key, so callers dereference
// only members the tool is expected to write.
const JSONValue* member(const JSONValue& value, const std::string& key) { return value.find(key); }

TEST_F(MapKitToolsTest, MissingOrMistypedRequiredArgumentsAreRefusedBeforeAnyRequest) {
    struct Case {
        const char* tool;
        ToolArguments arguments;
        const char* answer;
    };
    // An empty string, a number, null, or a string where a number belongs all read as missing; the
    // plural texts name every required parameter even when only one is wrong, and the arguments
    // may be absent altogether.
    const Case cases[] = {
        {"location_search", std::nullopt, "Missing required parameter: query"},
        {"location_search", JSONObject{}, "Missing required parameter: query"},
        {"location_search", JSONObject{{"query", ""}}, "Missing required parameter: query"},
        {"location_search", JSONObject{{"query", 5}}, "Missing required parameter: query"},
        {"find_nearby", JSONObject{{"latitude", 52.5}, {"longitude", 13.4}, {"category", ""}},
         "Missing required parameters: latitude, longitude, category"},
        {"find_nearby", JSONObject{{"latitude", "52"}, {"longitude", 13.4}, {"category", "cafe"}},
         "Missing required parameters: latitude, longitude, category"},
        {"location_details", JSONObject{{"place_name", nullptr}}, "Missing required parameter: place_name"},
        {"location_autocomplete", JSONObject{{"region_lat", 1.0}}, "Missing required parameter: query"},
        {"geocode_address", JSONObject{{"address", ""}}, "Missing required parameter: address"},
        {"geocode_address", JSONObject{{"address", 12}}, "Missing required parameter: address"},
        {"reverse_geocode", JSONObject{{"latitude", "48.0"}, {"longitude", 2.35}},
         "Missing required parameters: latitude, longitude"},
        {"calculate_route", JSONObject{{"origin", "Berlin"}, {"destination", ""}},
         "Missing required parameters: origin, destination"},
        {"calculate_distance", JSONObject{{"lat1", true}, {"lng1", 13.0}, {"lat2", 48.0}, {"lng2", 2.0}},
         "Missing required parameters: lat1, lng1, lat2, lng2"},
    };
    for (const auto& c : cases) {
        auto result = call(c.tool, c.arguments);
        EXPECT_EQ(result, ToolResult::failure(c.answer)) << c.tool;
    }
    // No case reached the service.
    EXPECT_TRUE(service_.targets().empty());
}

TEST_F(MapKitToolsTest, LocationSearchCutsThePlacesToTheClampedLimit) {
    service_.answer("/search", places(60));
    // Limits below 1, including INT64_MIN, clamp to 1, and those above 50, including INT64_MAX,
    // clamp to 50; 5.5 is not taken as a limit, so the default applies and 10 of the 60 places
    // come back.
    const std::pair<JSONValue, size_t> cases[] = {
        {JSONValue(0), 1},   {JSONValue(-5), 1},        {JSONValue(INT64_MIN), 1}, {JSONValue(3), 3},
        {JSONValue(100), 50}, {JSONValue(INT64_MAX), 50}, {JSONValue(5.5), 10}};
    for (const auto& [limit, expected] : cases) {
        auto answer = json(call("location_search", JSONObject{{"query", "  cafe "}, {"limit", limit}}));
        EXPECT_EQ(member(answer, "results")->arrayValue()->size(), expected) << limit.description();
        EXPECT_EQ(*member(answer, "count"), JSONValue(static_cast<std::int64_t>(expected)));
        EXPECT_EQ(*member(answer, "query"), JSONValue("  cafe "));
    }
    // The query text goes out unchanged, spaces included.
    EXPECT_EQ(queryValue(service_.targets().front(), "q"), "  cafe ");
}

TEST_F(MapKitToolsTest, LocationSearchSendsARegionOnlyWithBothCoordinates) {
    service_.answer("/search", "[]");
    TestLogging::sink().clear();
    // One region coordinate alone is no region: no viewbox is sent and the global-search line is
    // logged.
    call("location_search", JSONObject{{"query", "museum"}, {"region_lat", 52.5}});
    EXPECT_EQ(queryValue(service_.targets().back(), "viewbox"), "");
    EXPECT_TRUE(TestLogging::sink().contains("🌍 No region specified, using global search"));

    // A radius sent as text is no number: the default 10000 m applies, a span of 10000 / 111000 =
    // 0.09009 degrees around the centre, as "left,top,right,bottom".
    call("location_search",
         JSONObject{{"query", "museum"}, {"region_lat", 52.5}, {"region_lng", 13.0}, {"region_radius", "5000"}});
    std::string target = service_.targets().back();
    EXPECT_EQ(queryValue(target, "viewbox"), "12.954954954954955,52.54504504504504,13.045045045045045,52.45495495495496");
    // bounded=1 goes with the viewbox.
    EXPECT_EQ(queryValue(target, "bounded"), "1");
}

TEST_F(MapKitToolsTest, QueryTextStaysOneQueryValue) {
    service_.answer("/search", "[]");
    // Reserved characters in the query are encoded into q, so they can neither add a viewbox nor
    // override the format parameter.
    call("location_search", JSONObject{{"query", "pizza&viewbox=0,0,1,1&format=xml#x"}});
    std::string target = service_.targets().back();
    EXPECT_EQ(queryValue(target, "q"), "pizza&viewbox=0,0,1,1&format=xml#x");
    EXPECT_EQ(queryValue(target, "viewbox"), "");
    // format stays jsonv2 whatever the query holds.
    EXPECT_EQ(queryValue(target, "format"), "jsonv2");
}

TEST_F(MapKitToolsTest, ResultItemsDescribeThePlaces) {
    service_.answer("/search",
                    "[" +
                        place("Tour Eiffel", 48.8583701, 2.2944813,
                              R"("category": "tourism", "type": "attraction",
                                 "address": {"house_number": "5", "road": "Avenue Anatole France", "city": "Paris",
                                             "postcode": "75007", "country": "France"},
                                 "extratags": {"website": "https://www.toureiffel.paris/fr", "phone": "+33 1"})") +
                        ", " + place("", 1.5, 2.5) + "]");
    auto result = call("location_search", JSONObject{{"query", "eiffel"}});
    // The raw answer text escapes "/" as "\/", which the parsed answer below undoes.
    EXPECT_NE(result.text.find(R"(https:\/\/www.toureiffel.paris\/fr)"), std::string::npos);
    auto answer = json(result);
    const JSONArray& items = *member(answer, "results")->arrayValue();
    ASSERT_EQ(items.size(), 2u);
    // The address joins house number, road, city, postcode and country; phone and website come
    // from extratags, and category joins the category and type with ":".
    EXPECT_EQ(items[0], JSONValue(JSONObject{{"name", "Tour Eiffel"},
                                             {"latitude", 48.8583701},
                                             {"longitude", 2.2944813},
                                             {"address", "5, Avenue Anatole France, Paris, 75007, France"},
                                             {"phone", "+33 1"},
                                             {"website", "https://www.toureiffel.paris/fr"},
                                             {"category", "tourism:attraction"}}));
    // An empty name becomes "Unknown", and members with no source are left out.
    EXPECT_EQ(items[1], JSONValue(JSONObject{{"name", "Unknown"}, {"latitude", 1.5}, {"longitude", 2.5}}));
}

TEST_F(MapKitToolsTest, SearchFailuresAnswerTheirTexts) {
    // On an HTTP error the message inside the body's error object is what gets answered.
    service_.answer("/search", R"({"error": {"code": 400, "message": "Nothing to search for"}})", 400);
    EXPECT_EQ(call("location_search", JSONObject{{"query", "x"}}),
              ToolResult::failure("Failed to search locations: Nothing to search for"));
    // A body that is not a list means no results, and it fails search and nearby alike.
    service_.answer("/search", R"({"unexpected": true})");
    EXPECT_EQ(call("location_search", JSONObject{{"query", "x"}}),
              ToolResult::failure("Failed to search locations: No search results"));
    EXPECT_EQ(call("find_nearby", JSONObject{{"latitude", 1.0}, {"longitude", 2.0}, {"category", "atm"}}),
              ToolResult::failure("Failed to find nearby places: No search results"));
    service_.answer("/search", "not json");
    EXPECT_EQ(call("location_details", JSONObject{{"place_name", "x"}}),
              ToolResult::failure("Failed to get location details: The geocoding service's answer is not valid JSON"));
    // An empty list fails location_details but is an empty, successful answer for location_search.
    service_.answer("/search", "[]");
    EXPECT_EQ(call("location_details", JSONObject{{"place_name", "x"}}),
              ToolResult::failure("Failed to get location details: Location not found"));
    EXPECT_EQ(json(call("location_search", JSONObject{{"query", "x"}})),
              JSONValue(JSONObject{{"count", 0}, {"query", "x"}, {"results", JSONArray{}}}));
}

TEST_F(MapKitToolsTest, FindNearbyClampsRadiusAndLimitAndSearchesTheCategory) {
    service_.answer("/search", places(40));
    struct Case {
        std::optional<JSONValue> radius;
        double expected;
        const char* viewbox;  // a span of radius / 111000 degrees around the centre (52.5, 13.25)
    };
    // Radius clamps to 100 to 50000 metres and defaults to 5000; for example 80000 becomes 50000,
    // a span of 50000 / 111000 = 0.45045 degrees, so longitude runs from 13.25 − 0.22523 =
    // 13.02477 to 13.47523.
    const Case cases[] = {
        {JSONValue(20.0), 100, "13.249549549549549,52.50045045045045,13.250450450450451,52.49954954954955"},
        {JSONValue(80000.0), 50000, "13.024774774774775,52.72522522522522,13.475225225225225,52.27477477477478"},
        {std::nullopt, 5000, "13.227477477477477,52.52252252252252,13.272522522522523,52.47747747747748"},
    };
    for (const auto& c : cases) {
        JSONObject arguments{{"latitude", 52.5}, {"longitude", 13.25}, {"category", "restaurant"}, {"limit", 50}};
        if (c.radius) arguments["radius"] = *c.radius;
        auto answer = json(call("find_nearby", arguments));
        EXPECT_EQ(plain(member(answer, "radius")), c.expected);
        // Even with limit 50 and 40 places answered, the test expects 30 results.
        EXPECT_EQ(*member(answer, "count"), JSONValue(30));
        EXPECT_EQ(*member(answer, "category"), JSONValue("restaurant"));
        EXPECT_EQ(*member(answer, "center"), JSONValue(JSONObject{{"latitude", 52.5}, {"longitude", 13.25}}));
        std::string target = service_.targets().back();
        // The category itself is the search text.
        EXPECT_EQ(queryValue(target, "q"), "restaurant");
        EXPECT_EQ(queryValue(target, "viewbox"), c.viewbox);
    }
}

// JSON writers drop the fraction of a whole number: every number argument sent
// as an integer is answered (and sent on) exactly as the same value written
// with ".0", range checks and clamps included.
TEST_F(MapKitToolsTest, AWholeNumberArgumentIsTheSameNumberWithoutItsFraction) {
    // Scripted once for all cases; every call reads the same answers.
    service_.answer("/search", places(3));
    service_.answer("/reverse", R"({"name": "", "lat": "48", "lon": "2", "address": {"city": "Paris"}})");
    struct Case {
        const char* tool;
        JSONObject wholes;  // the number arguments, sent once as integers and once as doubles
        JSONObject others;
        const char* failure;  // none: the call succeeds
    };
    const Case cases[] = {
        {"calculate_distance", {{"lat1", 48}, {"lng1", 2}, {"lat2", 49}, {"lng2", 3}}, {}, nullptr},
        {"calculate_distance", {{"lat1", 0}, {"lng1", 0}, {"lat2", -90}, {"lng2", 180}}, {{"unit", "meters"}}, nullptr},
        {"reverse_geocode", {{"latitude", 48}, {"longitude", 2}}, {}, nullptr},
        {"reverse_geocode", {{"latitude", 91}, {"longitude", 2}}, {}, "Invalid latitude: must be between -90 and 90"},
        {"reverse_geocode", {{"latitude", 0}, {"longitude", -181}}, {}, "Invalid longitude: must be between -180 and 180"},
        {"reverse_geocode", {{"latitude", INT64_MIN}, {"longitude", 0}}, {}, "Invalid latitude: must be between -90 and 90"},
        {"find_nearby", {{"latitude", 52}, {"longitude", 13}, {"radius", 2000}}, {{"category", "cafe"}}, nullptr},
        {"find_nearby", {{"latitude", 52}, {"longitude", 13}, {"radius", 20}}, {{"category", "cafe"}}, nullptr},
        {"find_nearby", {{"latitude", 52}, {"longitude", 13}, {"radius", INT64_MAX}}, {{"category", "cafe"}, {"limit", 2}},
         nullptr},
        {"location_search", {{"region_lat", 52}, {"region_lng", 13}, {"region_radius", 5000}}, {{"query", "museum"}},
         nullptr},
        {"location_autocomplete", {{"region_lat", 50}, {"region_lng", 8}}, {{"query", "Pla"}}, nullptr},
    };
    // Number of targets already taken, so that each call's requests can be told apart.
    std::size_t seen = 0;
    // The requests sent since the last look.
    const auto takeTargets = [&] {
        const std::vector<std::string> all = service_.targets();
        // Keeps only the entries after the first seen ones, that is, the requests sent since the
        // last look.
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    };
    for (const auto& c : cases) {
        JSONObject whole = c.others;
        JSONObject fractional = c.others;
        // Each whole argument is repeated as a double of the same value; intValue is dereferenced,
        // so every entry in wholes must be an integer.
        for (const auto& [name, value] : c.wholes) {
            whole[name] = value;
            fractional[name] = static_cast<double>(*value.intValue());
        }
        const std::string label = std::string(c.tool) + " " + JSONValue(c.wholes).description();
        ToolResult answer = call(c.tool, whole);
        const std::vector<std::string> sent = takeTargets();
        // The double call's answer and its requests must equal the integer call's, so the integer
        // form can neither pass a check the double fails nor send different text.
        EXPECT_EQ(answer, call(c.tool, fractional)) << label;
        EXPECT_EQ(takeTargets(), sent) << label;
        if (c.failure) {
            EXPECT_EQ(answer, ToolResult::failure(c.failure)) << label;
            // A refused call sends nothing.
            EXPECT_TRUE(sent.empty()) << label;
        } else {
            EXPECT_FALSE(answer.isError) << label << ": " << answer.text;
        }
    }
    // The radius is the one sent, inside its range.
    auto nearby = json(call("find_nearby", JSONObject{{"latitude", 52}, {"longitude", 13}, {"category", "cafe"}, {"radius", 2000}}));
    EXPECT_EQ(plain(member(nearby, "radius")), 2000);
    // The centre keeps latitude and longitude as sent, compared here as plain JSON numbers.
    EXPECT_EQ(plain(member(nearby, "center")), nlohmann::json::parse(R"({"latitude": 52, "longitude": 13})"));
    nearby = json(call("find_nearby", JSONObject{{"latitude", 52}, {"longitude", 13}, {"category", "cafe"}, {"radius", INT64_MAX}}));
    // INT64_MAX clamps to the 50000 maximum.
    EXPECT_EQ(plain(member(nearby, "radius")), 50000);
}

TEST_F(MapKitToolsTest, LocationDetailsIsTheFirstPlaceOfAGlobalSearch) {
    service_.answer("/search", places(3));
    // Details come from the first place of the list, named "Place 0".
    auto answer = json(call("location_details", JSONObject{{"place_name", "Place"}}));
    EXPECT_EQ(*member(answer, "place_name"), JSONValue("Place"));
    EXPECT_EQ(*member(answer, "details")->find("name"), JSONValue("Place 0"));
    // No region is sent for details.
    EXPECT_EQ(queryValue(service_.targets().back(), "viewbox"), "");
}

TEST_F(MapKitToolsTest, AutocompleteAnswersUpToTenSuggestions) {
    service_.answer("/search", places(25));
    auto answer = json(call("location_autocomplete", JSONObject{{"query", "Pla"}, {"region_lat", 50.0}, {"region_lng", 8.0}}));
    // 25 places are cut to 10 suggestions.
    EXPECT_EQ(*member(answer, "count"), JSONValue(10));
    EXPECT_EQ(member(answer, "suggestions")->arrayValue()->size(), 10u);
    EXPECT_EQ(queryValue(service_.targets().back(), "viewbox"), "7.95,50.05,8.05,49.95");  // 0.1 degrees around it

    service_.answer("/search", "[" + place("", 1.0, 2.0) + "]");
    answer = json(call("location_autocomplete", JSONObject{{"query", "x"}}));
    // An entry with no name gives an empty title and subtitle, not the "Unknown" that
    // location_search uses.
    EXPECT_EQ(plain(member(answer, "suggestions")),
              nlohmann::json::parse(R"([{"title": "", "subtitle": "", "latitude": 1.0, "longitude": 2.0}])"));

    // A non-list body yields an empty successful answer, as location_search does, while an HTTP
    // error fails the tool.
    service_.answer("/search", R"({"no": "list"})");
    EXPECT_EQ(json(call("location_autocomplete", JSONObject{{"query", "x"}})),
              JSONValue(JSONObject{{"count", 0}, {"query", "x"}, {"suggestions", JSONArray{}}}));
    service_.answer("/search", "{}", 503);
    EXPECT_EQ(call("location_autocomplete", JSONObject{{"query", "x"}}),
              ToolResult::failure("Failed to get autocomplete suggestions: The geocoding service answered with HTTP status 503"));
}

// A refused service address: the error lines name the service and the reason,
// never the caller's place text, which goes to debug lines only.
TEST_F(MapKitToolsTest, ARefusedServiceAddressIsLoggedAtErrorLevelWithoutTheQuery) {
    // The client's base address is plain http, which the expected log text says is refused before
    // any fetch.
    auto client = std::make_shared<NominatimClient>("http://example.com/base");
    // These tools are built from explicit services rather than the fixture's; the route tool
    // geocodes through the same refused client.
    MapKitTools refused(MapKitServices{std::make_shared<LocalSearch>(client), std::make_shared<Geocoder>(client),
                                       std::make_shared<Directions>("http://example.com/base"),
                                       std::make_shared<LocationManager>(*authorization_, LocationManager::Configuration{})});
    struct Case {
        const char* tool;
        JSONObject arguments;
    };
    const Case cases[] = {
        {"location_search", {{"query", "Secret Meadow 7"}}},
        {"calculate_route", {{"origin", "Secret Meadow 7"}, {"destination", "Secret Meadow 8"}}},
    };
    for (const auto& c : cases) {
        TestLogging::sink().clear();
        EXPECT_TRUE(refused.bodyFor(c.tool)(c.arguments).isError) << c.tool;
        bool named = false;
        for (const auto& entry : TestLogging::sink().entries()) {
            // Only error and fault entries are checked, since the place text may appear on debug
            // lines.
            if (entry.type != OSLogType::error && entry.type != OSLogType::fault) continue;
            EXPECT_EQ(entry.text.find("Secret"), std::string::npos) << c.tool << ": " << entry.text;
            // At least one error line must name the refused search address together with its
            // reason.
            named = named || entry.text.find("geocoding service could not be reached: Only https addresses may be "
                                             "fetched: http://example.com/base/search") != std::string::npos;
        }
        EXPECT_TRUE(named) << c.tool;
    }
}

}  // namespace
}  // namespace brimlet::testing
