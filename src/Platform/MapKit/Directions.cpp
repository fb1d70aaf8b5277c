#include "Platform/MapKit/Directions.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Network/RequestSpacer.h"
#include "Platform/Network/URLQuery.h"
#include "Platform/Network/URLSession.h"
#include "Platform/Network/URLSessionError.h"

namespace brimlet {
namespace {

constexpr const char* domain = "Directions";
const std::string userAgent = std::string("Brimlet/") + BRIMLET_SHORT_VERSION + " (desktop assistant tools; Linux)";

RequestSpacer& sharedSpacer() {
    static RequestSpacer spacer(std::chrono::seconds(1));
    return spacer;
}

std::string profile(TransportType type) {
    switch (type) {
    case TransportType::automobile: return "driving";
    case TransportType::walking: return "foot";
    case TransportType::transit: break;
    }
    throw DomainError(domain, -1, "Directions are not available for public transport");
}

std::string point(const Coordinate& coordinate) {
    return DecimalText::shortest(coordinate.longitude) + "," + DecimalText::shortest(coordinate.latitude);
}

bool anyIntersectionHas(const nlohmann::json& route, const std::string& roadClass) {
    for (const auto& leg : route.value("legs", nlohmann::json::array()))
        for (const auto& step : leg.value("steps", nlohmann::json::array()))
            for (const auto& crossing : step.value("intersections", nlohmann::json::array())) {
                auto classes = crossing.value("classes", nlohmann::json::array());
                if (std::find(classes.begin(), classes.end(), roadClass) != classes.end()) return true;
            }
    return false;
}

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
    read.distance = route.value("distance", 0.0);
    read.expectedTravelTime = route.value("duration", 0.0);
    read.name = routeName(route);
    read.hasTolls = anyIntersectionHas(route, "toll");
    read.hasHighways = anyIntersectionHas(route, "motorway");
    return read;
}

nlohmann::json fetch(const std::string& url) {
    if (!URLSession::isLoopback(url)) sharedSpacer().waitForTurn();
    URLResponse response;
    try {
        response = URLSession::get({url, {{"User-Agent", userAgent}, {"Accept", "application/json"}}});
    } catch (const URLSessionError& error) {
        throw DomainError(domain, -1, std::string("The routing service could not be reached: ") + error.what());
    }
    auto answer = nlohmann::json::parse(response.body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        if (response.status != 200)
            throw DomainError(domain, response.status,
                              "The routing service answered with HTTP status " + std::to_string(response.status));
        throw DomainError(domain, -1, "The routing service's answer is not valid JSON");
    }
    return answer;
}

}  // namespace

Directions::Directions(std::string baseURL) : baseURL_(std::move(baseURL)) {}

std::shared_ptr<Directions> Directions::fromEnvironment() {
    const char* configured = std::getenv("BRIMLET_OSRM_URL");
    return std::make_shared<Directions>(configured && *configured ? configured : defaultURL);
}

std::vector<Route> Directions::calculate(const Coordinate& source, const Coordinate& destination,
                                         TransportType type) const {
    std::string path = "/route/v1/" + profile(type) + "/" + point(source) + ";" + point(destination);
    auto answer = fetch(URLQuery::make(baseURL_, path, {{"overview", "false"}, {"steps", "true"}}));
    auto code = answer.contains("code") && answer["code"].is_string() ? answer["code"].get<std::string>() : "";
    if (code == "NoRoute") return {};
    if (code != "Ok") {
        auto message = answer.contains("message") && answer["message"].is_string() ? answer["message"].get<std::string>() : "";
        throw DomainError(domain, -1, message.empty() ? "The routing service reported " + code : message);
    }
    std::vector<Route> routes;
    try {
        for (const auto& route : answer.value("routes", nlohmann::json::array()))
            if (route.is_object()) routes.push_back(readRoute(route));
    } catch (const nlohmann::json::exception&) {
        throw DomainError(domain, -1, "The routing service's answer is not understood");
    }
    return routes;
}

}  // namespace brimlet
