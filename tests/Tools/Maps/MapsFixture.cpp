/*
 * Builds the maps tool group for each test over the fake web service and a permission file in the
 * test's temporary directory. SetUp must run first: it creates the authorization store that
 * tools() dereferences and marks location as authorized always. Each tools() call makes a fresh
 * client and fresh services, so call() builds a new group for every invocation. place() and
 * places() build Nominatim-style JSON text for the fake service to answer with.
 */
#include "Tools/Maps/MapsFixture.h"

#include "Platform/Foundation/DecimalText.h"
#include "Platform/MapKit/NominatimClient.h"

namespace brimlet::testing {

void MapsFixture::SetUp() {
    authorization_ = std::make_unique<AuthorizationStore>(directory_.file("permissions.json"));
    setLocationStatus(AuthorizationStatus::authorizedAlways);
}

MapKitTools MapsFixture::tools(std::optional<Coordinate> fixedPosition) const {
    // One client is shared by local search and geocoding, and both point at the fake service's
    // base URL.
    auto client = std::make_shared<NominatimClient>(service_.baseURL());
    LocationManager::Configuration location{fixedPosition, std::chrono::milliseconds(300)};
    return MapKitTools(MapKitServices{std::make_shared<LocalSearch>(client), std::make_shared<Geocoder>(client),
                                      std::make_shared<Directions>(service_.baseURL()),
                                      std::make_shared<LocationManager>(*authorization_, location)});
}

ToolResult MapsFixture::call(const std::string& tool, const ToolArguments& arguments) const {
    auto body = tools().bodyFor(tool);
    if (!body) throw std::runtime_error("no body for " + tool);
    return body(arguments);
}

JSONValue MapsFixture::json(const ToolResult& result) {
    EXPECT_FALSE(result.isError) << result.text;
    return JSONValue::parse(result.text);
}

void MapsFixture::setLocationStatus(AuthorizationStatus status) const {
    authorization_->setStatus(AuthorizationService::location, status);
}

// Latitude and longitude are written as JSON strings through DecimalText::shortest. members is
// spliced in raw after a comma, so it must already be valid JSON object members.
std::string MapsFixture::place(const std::string& name, double latitude, double longitude, const std::string& members) {
    std::string text = R"({"name": ")" + name + R"(", "lat": ")" + DecimalText::shortest(latitude) + R"(", "lon": ")" +
                       DecimalText::shortest(longitude) + "\"";
    if (!members.empty()) text += ", " + members;
    return text + "}";
}

std::string MapsFixture::places(int count) {
    std::string text = "[";
    // Places start at latitude 50 and step 0.01 apart (index 2 gives 50.02), all at longitude 8. A
    // comma goes before every entry but the first, so a count of 0 gives "[]".
    for (int index = 0; index < count; ++index)
        text += (index ? ", " : "") + place("Place " + std::to_string(index), 50 + index * 0.01, 8);
    return text + "]";
}

}  // namespace brimlet::testing
