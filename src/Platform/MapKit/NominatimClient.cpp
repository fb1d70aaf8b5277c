#include "Platform/MapKit/NominatimClient.h"

#include <cstdlib>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Network/RequestSpacer.h"
#include "Platform/Network/URLSession.h"
#include "Platform/Network/URLSessionError.h"

namespace brimlet {
namespace {

constexpr const char* domain = "Geocoder";
const std::string userAgent = std::string("Brimlet/") + BRIMLET_SHORT_VERSION + " (desktop assistant tools; Linux)";

RequestSpacer& sharedSpacer() {
    static RequestSpacer spacer(std::chrono::seconds(1));
    return spacer;
}

std::string serviceMessage(const nlohmann::json& answer) {
    if (!answer.is_object() || !answer.contains("error")) return "";
    const auto& error = answer["error"];
    if (error.is_string()) return error.get<std::string>();
    if (error.is_object() && error.contains("message") && error["message"].is_string())
        return error["message"].get<std::string>();
    return "The geocoding service reported an error";
}

}  // namespace

NominatimClient::NominatimClient(std::string baseURL) : baseURL_(std::move(baseURL)) {
    if (!URLSession::isLoopback(baseURL_)) spacer_ = &sharedSpacer();
}

std::shared_ptr<NominatimClient> NominatimClient::fromEnvironment() {
    const char* configured = std::getenv("BRIMLET_NOMINATIM_URL");
    return std::make_shared<NominatimClient>(configured && *configured ? configured : defaultURL);
}

nlohmann::json NominatimClient::get(const std::string& path, URLQuery::Items items) const {
    items.emplace_back("format", "jsonv2");
    URLRequest request{URLQuery::make(baseURL_, path, items), {{"User-Agent", userAgent}, {"Accept", "application/json"}}};
    if (spacer_) spacer_->waitForTurn();
    URLResponse response;
    try {
        response = URLSession::get(request);
    } catch (const URLSessionError& error) {
        throw DomainError(domain, -1, std::string("The geocoding service could not be reached: ") + error.what());
    }
    auto answer = nlohmann::json::parse(response.body, nullptr, false);
    if (response.status != 200) {
        std::string message = answer.is_discarded() ? "" : serviceMessage(answer);
        if (message.empty()) message = "The geocoding service answered with HTTP status " + std::to_string(response.status);
        throw DomainError(domain, response.status, message);
    }
    if (answer.is_discarded()) throw DomainError(domain, -1, "The geocoding service's answer is not valid JSON");
    return answer;
}

}  // namespace brimlet
