/*
 * Tests the weather tool group end to end against a local fake web service that serves a fixed
 * forecast and geocoding answers. The fixture pins the process time zone to UTC and builds the
 * forecast around today's UTC midnight, so each day offset lands on a known array position. Each
 * call builds a fresh tool group from the fixture's fake service, its authorization store and a
 * location manager with an optional fixed position, then runs the body registered as weather_get.
 * Tests steer the outcome by re-answering service paths, changing the stored location permission
 * or installing a consent prompter before calling.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

#include "Platform/Location/LocationManager.h"
#include "Platform/MapKit/Geocoder.h"
#include "Platform/MapKit/NominatimClient.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/WeatherKit/WeatherService.h"
#include "Tools/Maps/CoordinateText.h"
#include "Tools/Weather/WeatherKitTools.h"
#include "support/FakeWebService.h"
#include "support/TemporaryDirectory.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

// Both texts are compared whole against ToolResult::failure, so they must match the tool's
// messages exactly.
const std::string noLocation =
    "Unable to determine location. Please provide a specific location name or enable location services.";
const std::string noForecastDay = "Weather data not available for the requested time offset";

// The weather group over a local fake of the forecast and geocoding services,
// in the UTC time zone, with a forecast of ten days from today (UTC midnight).
class WeatherKitToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The caller's TZ is saved so TearDown can restore it, or unset it if it was absent; tzset
        // makes each change visible to the C time functions.
        if (const char* tz = std::getenv("TZ")) previousTZ_ = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        authorization_ = std::make_unique<AuthorizationStore>(directory_.file("permissions.json"));
        // The device position is only used under authorizedAlways here; the location test shows
        // authorizedWhenInUse failing.
        authorization_->setStatus(AuthorizationService::location, AuthorizationStatus::authorizedAlways);
        // This is the default forecast answer; a test may replace it by answering the same path
        // again.
        service_.answer("/v1/forecast", forecast().dump());
    }
    void TearDown() override {
        if (previousTZ_) ::setenv("TZ", previousTZ_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

    static std::int64_t today() {
        // Flooring system_clock to whole days gives UTC midnight whatever TZ says.
        auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
        return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    }

    static nlohmann::json forecast() {
        nlohmann::json days = nlohmann::json::array(), highs = nlohmann::json::array(), sunrises = nlohmann::json::array();
        for (int index = 0; index < 10; ++index) {
            // Index i is today plus i days, so an offset of 24 hours lands on index 1 and 216 on
            // index 9; highs run 11 and 19 there.
            days.push_back(today() + index * 86400);
            highs.push_back(10 + index);
            // Only index 1 has no sunrise; every other day rises 25200 s after midnight, at 07:00
            // UTC.
            sunrises.push_back(index == 1 ? nlohmann::json(nullptr) : nlohmann::json(today() + index * 86400 + 25200));
        }
        // Current conditions sit at noon with weather code 0, which the tests read as Clear; every
        // daily code is 3, read as Cloudy.
        return {{"current_units", {{"temperature_2m", "°C"}, {"wind_speed_10m", "km/h"}}},
                {"current", {{"time", today() + 43200}, {"temperature_2m", 21.5}, {"relative_humidity_2m", 50},
                             {"wind_speed_10m", 12.5}, {"wind_direction_10m", 90}, {"wind_gusts_10m", nullptr},
                             {"uv_index", 4.4}, {"cloud_cover", 25}, {"is_day", 1}, {"weather_code", 0}}},
                {"daily_units", {{"temperature_2m_max", "°C"}}},
                {"daily", {{"time", days}, {"temperature_2m_max", highs}, {"weather_code", std::vector<int>(10, 3)},
                           {"sunrise", sunrises}}}};
    }

    // The default fixed position is the one the location tests expect back; passing std::nullopt
    // gives the manager none.
    WeatherKitTools tools(std::optional<Coordinate> fixedPosition = Coordinate{35.68, 139.69}) const {
        auto client = std::make_shared<NominatimClient>(service_.baseURL());
        return WeatherKitTools(std::make_shared<WeatherService>(service_.baseURL()), std::make_shared<Geocoder>(client),
                               std::make_shared<LocationManager>(
                                   *authorization_, LocationManager::Configuration{fixedPosition, std::chrono::milliseconds(300)}));
    }
    // A new tool group is built per call, so status and prompter changes made between calls are
    // seen by the next one.
    ToolResult call(const ToolArguments& arguments) const { return tools().bodyFor("weather_get")(arguments); }
    static nlohmann::json json(const ToolResult& result) {
        // EXPECT rather than ASSERT lets the parse still run, and the failure text is printed with
        // the message.
        EXPECT_FALSE(result.isError) << result.text;
        return nlohmann::json::parse(result.text);
    }

    FakeWebService service_;
    TemporaryDirectory directory_;
    std::unique_ptr<AuthorizationStore> authorization_;
    std::optional<std::string> previousTZ_;
};

TEST(CoordinateTextTest, ReadsExactlyTwoNumbers) {
    const std::pair<const char*, std::optional<Coordinate>> cases[] = {
        {"40.7128, -74.0060", Coordinate{40.7128, -74.006}},
        {"40.7,,-74.0", Coordinate{40.7, -74.0}},
        {",40.7,-74.0,", Coordinate{40.7, -74.0}},
        {"\t1.5\u00A0,\u20032", Coordinate{1.5, 2}},
        {"100,200", Coordinate{100, 200}},
        {"Paris, France", std::nullopt},
        {"1,2,3", std::nullopt},
        {"", std::nullopt},
        {"1, \n2", std::nullopt},
        {"1,2x", std::nullopt},
        {"1", std::nullopt},
    };
    // Extra commas and non-newline whitespace, including no-break and em spaces, are skipped, and
    // no range is checked; anything other than exactly two numbers, or a newline between them,
    // gives std::nullopt.
    for (const auto& [text, expected] : cases) EXPECT_EQ(CoordinateText::parse(text), expected) << text;
}

TEST_F(WeatherKitToolsTest, CoordinatesGiveTheCurrentConditionsThereWithoutGeocoding) {
    // The offset is a double here and the answer is still current conditions, unlike the integer
    // 24 in the offset test.
    auto answer = json(call(JSONObject{{"location", "40.7128,-74.0060"}, {"time_offset", 24.0}}));
    EXPECT_EQ(answer["type"], "current");
    EXPECT_EQ(answer["location"], (nlohmann::json{{"latitude", 40.7128}, {"longitude", -74.006}}));
    EXPECT_EQ(answer["condition"], "Clear");
    EXPECT_EQ(answer["symbol"], "weather-clear");
    EXPECT_EQ(answer["temperature"], (nlohmann::json{{"value", 21.5}, {"unit", "°C"}}));
    // Percentages become fractions (50 to 0.5, 25 to 0.25), the UV index 4.4 is read as 4, and 90
    // degrees becomes the compass point E.
    EXPECT_EQ(answer["humidity"], 0.5);
    EXPECT_EQ(answer["cloud_cover"], 0.25);
    EXPECT_EQ(answer["uv_index"], 4);
    EXPECT_EQ(answer["is_daylight"], true);
    EXPECT_EQ(answer["wind"], (nlohmann::json{{"speed", {{"value", 12.5}, {"unit", "km/h"}}}, {"direction", "E"}, {"gust", nullptr}}));
    EXPECT_EQ(answer["pressure"]["value"], nullptr);
    EXPECT_EQ(answer["metadata"]["date"].get<std::string>().back(), 'Z');
    EXPECT_EQ(answer.size(), 14u);
    auto targets = service_.targets();
    // Exactly one request, the forecast: coordinates never reach the geocoder.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(queryValue(targets[0], "latitude"), "40.7128");
    // The longitude goes out as -74.006, without the trailing zero of the input.
    EXPECT_EQ(queryValue(targets[0], "longitude"), "-74.006");
}

TEST_F(WeatherKitToolsTest, APlaceNameIsGeocodedAsAWhole) {
    service_.answer("/search", R"([{"name": "Paris", "lat": "48.8566", "lon": "2.3522"}])");
    auto answer = json(call(JSONObject{{"location", "Paris, France"}}));
    EXPECT_EQ(answer["location"], (nlohmann::json{{"latitude", 48.8566}, {"longitude", 2.3522}}));
    // The whole text, comma included, is the geocoding query.
    EXPECT_EQ(queryValue(service_.targets("/search").front(), "q"), "Paris, France");

    service_.answer("/search", "[]");
    // An empty location is still geocoded, and an empty result list ends in the no-location
    // failure.
    EXPECT_EQ(call(JSONObject{{"location", ""}}), ToolResult::failure(noLocation));
    service_.answer("/search", "{}", 500);
    // Three numbers are not a coordinate, so they are sent to the geocoder, whose 500 answer also
    // yields the no-location failure.
    EXPECT_EQ(call(JSONObject{{"location", "1,2,3"}}), ToolResult::failure(noLocation));
    EXPECT_EQ(queryValue(service_.targets("/search").back(), "q"), "1,2,3");
}

TEST_F(WeatherKitToolsTest, WithoutAPlaceTheDevicePositionIsUsedWhenPermitted) {
    auto answer = json(call(std::nullopt));
    EXPECT_EQ(answer["location"], (nlohmann::json{{"latitude", 35.68}, {"longitude", 139.69}}));
    // A non-string location is treated like a missing one and falls back to the device position.
    EXPECT_EQ(json(call(JSONObject{{"location", 7}}))["location"]["latitude"], 35.68);

    authorization_->setStatus(AuthorizationService::location, AuthorizationStatus::authorizedWhenInUse);
    TestLogging::sink().clear();
    EXPECT_EQ(call(JSONObject{}), ToolResult::failure(noLocation));
    // When-in-use is not accepted here and is logged as an unknown status.
    EXPECT_TRUE(TestLogging::sink().contains("🌤️ Unknown authorization status"));
    authorization_->setStatus(AuthorizationService::location, AuthorizationStatus::denied);
    EXPECT_EQ(call(JSONObject{}), ToolResult::failure(noLocation));
    EXPECT_TRUE(TestLogging::sink().contains("🌤️ Location access denied or restricted"));
    authorization_->setStatus(AuthorizationService::location, AuthorizationStatus::notDetermined);
    // With no fixed position the manager has nothing to report even when the call is otherwise
    // valid.
    EXPECT_EQ(tools(std::nullopt).executeGetWeather(std::nullopt), ToolResult::failure(noLocation));
    // Undetermined: the user is asked first, and the fixed position too waits for the answer.
    EXPECT_EQ(call(std::nullopt), ToolResult::failure(noLocation));  // nobody to ask
    std::optional<AuthorizationStatus> reply = AuthorizationStatus::denied;
    // The prompter's reply is stored, so a denial persists as the status checked on the next line.
    authorization_->setConsentPrompter([&](AuthorizationService, AuthorizationStore::Asker) { return reply; });
    EXPECT_EQ(call(std::nullopt), ToolResult::failure(noLocation));
    EXPECT_EQ(authorization_->status(AuthorizationService::location), AuthorizationStatus::denied);
    authorization_->setStatus(AuthorizationService::location, AuthorizationStatus::notDetermined);
    reply = AuthorizationStatus::authorizedAlways;
    // Once the prompter grants access, the fixed position is returned.
    EXPECT_EQ(json(call(std::nullopt))["location"]["latitude"], 35.68);
}

TEST_F(WeatherKitToolsTest, AnOffsetPicksTheForecastDayOfItsTarget) {
    auto tomorrow = json(call(JSONObject{{"location", "1.0,2.0"}, {"time_offset", 24}}));
    EXPECT_EQ(tomorrow["type"], "daily");
    EXPECT_EQ(tomorrow["temperature"]["high"], (nlohmann::json{{"value", 11}, {"unit", "°C"}}));
    EXPECT_EQ(tomorrow["sun"]["sunrise"], nullptr);
    EXPECT_EQ(tomorrow["condition"], "Cloudy");
    // A daily answer has 12 keys, against 14 for current conditions.
    EXPECT_EQ(tomorrow.size(), 12u);
    auto later = json(call(JSONObject{{"location", "1.0,2.0"}, {"time_offset", 9 * 24}}));
    EXPECT_EQ(later["temperature"]["high"]["value"], 19);
    EXPECT_TRUE(later["sun"]["sunrise"].is_string());
    // -24 falls before the first day and 240 past the last; the two int64 extremes must fail the
    // same way.
    for (std::int64_t offset : {std::int64_t{-24}, std::int64_t{10 * 24}, std::numeric_limits<std::int64_t>::max(),
                                std::numeric_limits<std::int64_t>::min()})
        EXPECT_EQ(call(JSONObject{{"location", "1.0,2.0"}, {"time_offset", offset}}), ToolResult::failure(noForecastDay))
            << offset;
}

TEST_F(WeatherKitToolsTest, ServiceFailuresAnswerTheirText) {
    service_.answer("/v1/forecast", R"({"error": true, "reason": "Latitude must be in range of -90 to 90°."})", 400);
    // The fake's reason text is appended to the failure prefix; 100,0 passes the coordinate parser
    // and reaches the service.
    EXPECT_EQ(call(JSONObject{{"location", "100,0"}}),
              ToolResult::failure("Failed to get weather data: Latitude must be in range of -90 to 90°."));
    // A successful answer lacking the daily block still fails, with its own message.
    service_.answer("/v1/forecast", R"({"current": {}})");
    EXPECT_EQ(call(JSONObject{{"location", "1,2"}}),
              ToolResult::failure("Failed to get weather data: The weather service's answer has no daily block"));
}

}  // namespace
}  // namespace brimlet::testing
