/*
 * Exercises the location tools: the current-location fix with its optional reverse-geocoded
 * address, the authorization states that decide whether a fix is taken at all, the permission
 * report, and the parsing and address helpers behind them. Each fixture test scripts the fake
 * geocoding service with service_.answer, calls a tool by name through call, and then reads three
 * things: the JSON answer, the requests recorded in service_.targets and the lines captured by
 * TestLogging. The log sink keeps lines from earlier calls, so it is cleared before each step
 * whose log lines are checked.
 */
#include <gtest/gtest.h>
#include <regex>

#include "Tools/Maps/MapKitDictionaries.h"
#include "Tools/Maps/MapsFixture.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

using MapKitLocationTest = MapsFixture;

// Canned reverse-geocoding body; its own lat and lon differ from the position the tool answers
// with.
const std::string reverseAnswer =
    R"({"name": "Brandenburger Tor", "lat": "52.5163", "lon": "13.3777", "address": {"city": "Berlin", "country": "Deutschland"}})";

TEST_F(MapKitLocationTest, CurrentLocationAnswersTheFixWithItsAddress) {
    service_.answer("/reverse", reverseAnswer);
    // Only a boolean false turns the address off: no argument, the string "false" and the integer
    // 0 all still ask for it, so each pass expects the address member.
    for (const ToolArguments& arguments : {ToolArguments(), ToolArguments(JSONObject{{"include_address", "false"}}),
                                           ToolArguments(JSONObject{{"include_address", 0}})}) {
        auto answer = json(call("get_current_location", arguments));
        // The answer carries the location source's fix, 52.52 and 13.405, not the lat and lon
        // strings of the geocoder's body.
        EXPECT_EQ(*answer.find("latitude"), JSONValue(52.52));
        EXPECT_EQ(*answer.find("longitude"), JSONValue(13.405));
        EXPECT_EQ(plain(answer.find("accuracy")), plain(JSONValue(0.0)));
        EXPECT_EQ(plain(answer.find("altitude_accuracy")), plain(JSONValue(-1.0)));
        // The timestamp is UTC to the whole second, four-digit year first, with no fraction and a
        // trailing Z.
        EXPECT_TRUE(std::regex_match(*answer.find("timestamp")->stringValue(),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
        // The address keeps name, city and country, and formatted_address joins city and country
        // with ", "; the body's coordinates are not copied into it.
        EXPECT_EQ(*answer.find("address"), JSONValue(JSONObject{{"name", "Brandenburger Tor"},
                                                                 {"city", "Berlin"},
                                                                 {"country", "Deutschland"},
                                                                 {"formatted_address", "Berlin, Deutschland"}}));
    }
    // The reverse lookup is sent for the fix's own latitude, written without trailing zeros.
    EXPECT_EQ(queryValue(service_.targets().back(), "lat"), "52.52");
}

TEST_F(MapKitLocationTest, CurrentLocationWithoutAddressOrWithAFailingGeocoder) {
    TestLogging::sink().clear();
    auto bare = json(call("get_current_location", JSONObject{{"include_address", false}}));
    // With include_address false the answer has six members and no geocoding request is sent at
    // all.
    EXPECT_EQ(bare.objectValue()->size(), 6u);
    EXPECT_TRUE(service_.targets().empty());
    EXPECT_TRUE(TestLogging::sink().contains("✅ Location request completed successfully"));

    // An HTTP failure of the geocoder does not fail the tool: the fix is still answered, with
    // address_error in place of address.
    service_.answer("/reverse", "{}", 500);
    auto failed = json(call("get_current_location"));
    EXPECT_EQ(*failed.find("address_error"), JSONValue("Failed to get address: The geocoding service answered with HTTP status 500"));
    EXPECT_EQ(failed.find("address"), nullptr);

    // A body carrying an "error" member counts as no address rather than as a failure, so neither
    // member appears.
    service_.answer("/reverse", R"({"error": "Unable to geocode"})");
    auto nothing = json(call("get_current_location"));
    EXPECT_EQ(nothing.find("address"), nullptr);
    EXPECT_EQ(nothing.find("address_error"), nullptr);
}

TEST_F(MapKitLocationTest, OnlyNotDeterminedAndAuthorizedAlwaysRequestAFix) {
    // Every status here ends in the same refusal text and only the log line differs;
    // authorizedWhenInUse is treated as an unknown status, not as permission.
    const std::pair<AuthorizationStatus, const char*> refused[] = {
        {AuthorizationStatus::denied, "📍 Location access denied or restricted"},
        {AuthorizationStatus::restricted, "📍 Location access denied or restricted"},
        {AuthorizationStatus::authorizedWhenInUse, "📍 Unknown authorization status"},
    };
    for (const auto& [status, logLine] : refused) {
        setLocationStatus(status);
        TestLogging::sink().clear();
        EXPECT_EQ(call("get_current_location"),
                  ToolResult::failure("Failed to get current location: Unable to get current location"));
        EXPECT_TRUE(TestLogging::sink().contains(logLine)) << logLine;
    }
}

TEST_F(MapKitLocationTest, AnUndeterminedStatusAsksTheUserBeforeAnyFix) {
    const std::string refusal = "Failed to get current location: Unable to get current location";
    const ToolArguments bare = JSONObject{{"include_address", false}};
    std::vector<AuthorizationService> asked;
    std::optional<AuthorizationStatus> reply;
    // The prompter records which service it was asked about and answers whatever reply holds for
    // the current case; the asker argument is ignored.
    authorization_->setConsentPrompter([&](AuthorizationService service, AuthorizationStore::Asker) {
        asked.push_back(service);
        return reply;
    });
    struct Case {
        std::optional<AuthorizationStatus> reply;  // none: declined this time, or nobody answered
        // Whether the first call is expected to return a position.
        bool fixed;
        // The status expected to be stored once the prompt has been answered.
        AuthorizationStatus stored;
    };
    const Case cases[] = {
        {std::nullopt, false, AuthorizationStatus::notDetermined},
        {AuthorizationStatus::denied, false, AuthorizationStatus::denied},
        {AuthorizationStatus::authorizedAlways, true, AuthorizationStatus::authorizedAlways},
    };
    for (const auto& c : cases) {
        // Each case starts undetermined, so the prompter is asked exactly once on the first call.
        setLocationStatus(AuthorizationStatus::notDetermined);
        asked.clear();
        reply = c.reply;
        TestLogging::sink().clear();
        const ToolResult result = call("get_current_location", bare);
        EXPECT_EQ(result.isError, !c.fixed) << result.text;
        if (!c.fixed) {
            EXPECT_EQ(result, ToolResult::failure(refusal));
        }
        EXPECT_EQ(asked, std::vector<AuthorizationService>{AuthorizationService::location});
        EXPECT_EQ(authorization_->status(AuthorizationService::location), c.stored);
        // The next call asks no more once the user decided.
        asked.clear();
        EXPECT_EQ(call("get_current_location", bare).isError, !c.fixed);
        // A decision, denied or authorizedAlways, is stored and the second call asks nobody; a
        // missing reply leaves the status undetermined, so the user is asked again.
        EXPECT_EQ(asked.size(), c.stored == AuthorizationStatus::notDetermined ? 1u : 0u);
    }
    // Without anybody to ask (no display) no position is given.
    authorization_->setConsentPrompter({});
    setLocationStatus(AuthorizationStatus::notDetermined);
    EXPECT_EQ(call("get_current_location", bare), ToolResult::failure(refusal));
    // The refusal stores nothing, leaving the status undetermined.
    EXPECT_EQ(authorization_->status(AuthorizationService::location), AuthorizationStatus::notDetermined);
}

TEST_F(MapKitLocationTest, WithoutAFixedPositionOrLocationServiceTheFixFails) {
    TestLogging::sink().clear();
    // tools(std::nullopt) yields a tool set whose fix fails; the body is called directly with no
    // arguments, the underlying error is logged behind the "Location error" prefix, and the answer
    // keeps the generic refusal.
    auto result = tools(std::nullopt).bodyFor("get_current_location")(std::nullopt);
    EXPECT_EQ(result, ToolResult::failure("Failed to get current location: Unable to get current location"));
    EXPECT_TRUE(TestLogging::sink().containsPrefix("📍 Location error: "));
}

TEST_F(MapKitLocationTest, PermissionReportFollowsTheStatus) {
    struct Case {
        AuthorizationStatus status;
        const char* word;
        const char* advice;
    };
    // Each status maps to one word and one recommendation; only authorizedAlways counts as
    // authorized, and authorizedWhenInUse reports "unknown".
    const Case cases[] = {
        {AuthorizationStatus::notDetermined, "not_determined", "Location permission will be requested automatically when needed"},
        {AuthorizationStatus::restricted, "restricted", "Location services are restricted by parental controls or device management"},
        {AuthorizationStatus::denied, "denied",
         "Enable location access in System Preferences > Security & Privacy > Privacy > Location Services > Brimlet"},
        {AuthorizationStatus::authorizedAlways, "authorized_always", "Location access is properly configured"},
        {AuthorizationStatus::authorizedWhenInUse, "unknown", "Unknown location authorization status"},
    };
    for (const auto& c : cases) {
        setLocationStatus(c.status);
        EXPECT_EQ(json(call("location_check_permissions")),
                  JSONValue(JSONObject{{"services_enabled", true},
                                       {"authorization_status", c.word},
                                       {"is_authorized", c.status == AuthorizationStatus::authorizedAlways},
                                       {"recommendations", JSONArray{c.advice}}}));
    }
    // With location services off the report says so and gives two recommendations instead of one.
    auto disabled = json(tools(std::nullopt).executeCheckLocationPermissions());
    EXPECT_EQ(*disabled.find("services_enabled"), JSONValue(false));
    EXPECT_EQ(*disabled.find("is_authorized"), JSONValue(false));
    EXPECT_EQ(disabled.find("recommendations")->arrayValue()->size(), 2u);
}

TEST(LocationManagerTest, ParsesTheFixedPosition) {
    // Text is "latitude,longitude", with spaces around either part ignored; a latitude past 90, a
    // longitude past 180, one part, three parts, non-numbers and empty text all give no position.
    const std::pair<const char*, std::optional<Coordinate>> cases[] = {
        {"52.52,13.405", Coordinate{52.52, 13.405}}, {" -33.9 , 151.2 ", Coordinate{-33.9, 151.2}},
        {"91,0", std::nullopt}, {"0,181", std::nullopt}, {"52.52", std::nullopt}, {"a,b", std::nullopt},
        {"", std::nullopt}, {"1,2,3", std::nullopt}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(LocationManager::parsePosition(text), expected) << text;
}

TEST(MapKitDictionariesTest, AddressesJoinTheKnownParts) {
    // Only the parts that are set appear: the country alone yields a formatted_address of just
    // "France", and country_code comes from isoCountryCode.
    Placemark onlyCountry;
    onlyCountry.country = "France";
    onlyCountry.isoCountryCode = "FR";
    EXPECT_EQ(JSONValue(MapKitDictionaries::placemarkDictionary(onlyCountry)),
              JSONValue(JSONObject{{"country", "France"}, {"country_code", "FR"}, {"formatted_address", "France"}}));

    Placemark emptyStreet;
    emptyStreet.subThoroughfare = "12";
    // An empty but set thoroughfare still counts as a part, leaving an empty slot between the
    // commas.
    emptyStreet.thoroughfare = "";
    emptyStreet.locality = "Springfield";
    EXPECT_EQ(MapKitDictionaries::formatAddress(emptyStreet), "12, , Springfield");

    Placemark noAddress;
    noAddress.name = "Somewhere";
    noAddress.subLocality = "Mitte";
    noAddress.location = Coordinate{1.5, 2.5};
    // Name and subLocality are not address parts, so no formatted address results, while
    // placemarkEntry still lists them with the location split into latitude and longitude.
    EXPECT_EQ(MapKitDictionaries::formatAddress(noAddress), std::nullopt);
    EXPECT_EQ(JSONValue(MapKitDictionaries::placemarkEntry(noAddress)),
              JSONValue(JSONObject{{"name", "Somewhere"}, {"district", "Mitte"}, {"latitude", 1.5}, {"longitude", 2.5}}));
}

}  // namespace
}  // namespace brimlet::testing
