/*
 * Wraps a JSONWebService for the geocoding service. Every request gets format=jsonv2, and every
 * client shares one one-second RequestSpacer. A non-200 status fails with the service's own
 * message when the body parsed. A body that did not parse fails even with status 200.
 */
#include "Platform/MapKit/NominatimClient.h"

#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Network/JSONWebServiceAnswer.h"
#include "Platform/Network/RequestSpacer.h"

namespace brimlet {
namespace {

RequestSpacer& geocodingSpacer() {
    // The function-local static is built once, on the first call, and outlives every client, so
    // clients made at different times still share one spacing.
    static RequestSpacer spacer(std::chrono::seconds(1));
    return spacer;
}

// Examples: {"error":"Unable to geocode"} gives that text; {"error":{"message":"x"}} gives "x";
// {"error":5} gives the generic sentence; a body without "error" gives an empty string.
std::string serviceMessage(const nlohmann::json& answer) {
    if (!answer.is_object() || !answer.contains("error")) return "";
    const auto& error = answer["error"];
    if (error.is_string()) return error.get<std::string>();
    if (error.is_object() && error.contains("message") && error["message"].is_string())
        return error["message"].get<std::string>();
    return "The geocoding service reported an error";
}

}  // namespace

NominatimClient::NominatimClient(std::string baseURL)
    : service_(std::move(baseURL), "geocoding service", "Geocoder", &geocodingSpacer()) {}

std::shared_ptr<NominatimClient> NominatimClient::fromEnvironment() {
    return std::make_shared<NominatimClient>(EnvironmentSettings::nominatimURL());
}

nlohmann::json NominatimClient::get(const std::string& path, URLQuery::Items items) const {
    items.emplace_back("format", "jsonv2");
    auto answer = service_.get(path, items);
    // A discarded body is nlohmann's mark for a failed parse; it holds no fields, so no message is
    // read from it.
    if (answer.status != 200) service_.fail(answer, answer.body.is_discarded() ? "" : serviceMessage(answer.body));
    // The status is checked first, so an error status is reported as such and not as bad JSON.
    if (answer.body.is_discarded()) service_.fail("The geocoding service's answer is not valid JSON");
    return std::move(answer.body);
}

}  // namespace brimlet
