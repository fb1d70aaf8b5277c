/*
 * Asks an OSRM-style service for routes. It builds a path from the profile and two "lon,lat"
 * points and sends it through a JSON web service that is spaced by one shared RequestSpacer. It
 * then checks the answer's code and reads each route object into a Route, with distance, duration,
 * a name from the leg summaries, and toll and motorway flags from the intersection classes.
 */
#include "Platform/MapKit/Directions.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Network/JSONWebServiceAnswer.h"
#include "Platform/Network/RequestSpacer.h"

namespace brimlet {
namespace {

constexpr const char* domain = "Directions";

// One function-local spacer, built with one second, is shared by every Directions instance in the
// process.
RequestSpacer& routingSpacer() {
    static RequestSpacer spacer(std::chrono::seconds(1));
    return spacer;
}

std::string profile(TransportType type) {
    switch (type) {
    case TransportType::automobile: return "driving";
    case TransportType::walking: return "foot";
    case TransportType::transit: break;
    }
    // Only transit reaches this throw, with code -1, before any request is made.
    throw DomainError(domain, -1, "Directions are not available for public transport");
}

// Longitude comes first, as in "13.4,52.5", the order the route path uses.
std::string point(const Coordinate& coordinate) {
    return DecimalText::shortest(coordinate.longitude) + "," + DecimalText::shortest(coordinate.latitude);
}

// Walks legs, then steps, then intersections; a missing array counts as empty. A road class must
// match one entry exactly, for example "toll".
bool anyIntersectionHas(const nlohmann::json& route, const std::string& roadClass) {
    for (const auto& leg : route.value("legs", nlohmann::json::array()))
        for (const auto& step : leg.value("steps", nlohmann::json::array()))
            for (const auto& crossing : step.value("intersections", nlohmann::json::array())) {
                auto classes = crossing.value("classes", nlohmann::json::array());
                if (std::find(classes.begin(), classes.end(), roadClass) != classes.end()) return true;
            }
    return false;
}

// Joins the non-empty leg summaries with ", ": summaries "A1", "" and "B2" give "A1, B2".
std::string routeName(const nlohmann::json& route) {
    std::string name;
    for (const auto& leg : route.value("legs", nlohmann::json::array())) {
        auto summary = leg.value("summary", std::string());
        if (summary.empty()) continue;
        name += (name.empty() ? "" : ", ") + summary;
    }
    return name;
}

Route readRoute(const nlohmann::json& route) {
    Route read;
    // A missing distance or duration reads as 0.
    read.distance = route.value("distance", 0.0);
    read.expectedTravelTime = route.value("duration", 0.0);
    read.name = routeName(route);
    read.hasTolls = anyIntersectionHas(route, "toll");
    read.hasHighways = anyIntersectionHas(route, "motorway");
    return read;
}

}  // namespace

Directions::Directions(std::string baseURL)
    : service_(std::move(baseURL), "routing service", domain, &routingSpacer()) {}

std::shared_ptr<Directions> Directions::fromEnvironment() {
    return std::make_shared<Directions>(EnvironmentSettings::osrmURL());
}

std::vector<Route> Directions::calculate(const Coordinate& source, const Coordinate& destination,
                                         TransportType type) const {
    std::string path = "/route/v1/" + profile(type) + "/" + point(source) + ";" + point(destination);
    auto reply = service_.get(path, {{"overview", "false"}, {"steps", "true"}});
    if (reply.body.is_discarded() || !reply.body.is_object())
        service_.fail(reply, reply.status == 200 ? "The routing service's answer is not valid JSON" : "");
    const nlohmann::json& answer = reply.body;
    // An absent or non-string code reads as "", which is not "Ok" and so takes the failure path.
    auto code = answer.contains("code") && answer["code"].is_string() ? answer["code"].get<std::string>() : "";
    // NoRoute is not an error: it answers an empty list.
    if (code == "NoRoute") return {};
    if (code != "Ok") {
        auto message = answer.contains("message") && answer["message"].is_string() ? answer["message"].get<std::string>() : "";
        // The service's own message is preferred; without one the code is named.
        service_.fail(message.empty() ? "The routing service reported " + code : message);
    }
    std::vector<Route> routes;
    // value() throws when a field has the wrong type, such as a string "distance". That exception
    // is turned into a failure through the service; non-object routes are skipped.
    try {
        for (const auto& route : answer.value("routes", nlohmann::json::array()))
            if (route.is_object()) routes.push_back(readRoute(route));
    } catch (const nlohmann::json::exception&) {
        service_.fail("The routing service's answer is not understood");
    }
    return routes;
}

}  // namespace brimlet
