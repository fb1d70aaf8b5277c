/*
 * Answers position and permission queries for the "location" service: requestLocation asks the
 * authorization store first, then returns the fixed position parsed from the environment when one
 * is set, or else one fix from the shared GeoClue client.
 */
#include "Platform/Location/LocationManager.h"

#include <charconv>
#include <cmath>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Foundation/TextTrimming.h"
#include "Platform/Location/GeoClueClient.h"
#include "Platform/Privacy/AuthorizationStore.h"

namespace brimlet {
namespace {

// Bound on the availability probe, far shorter than the default fix time-out of 15 seconds.
constexpr auto availabilityTimeout = std::chrono::seconds(2);
constexpr const char* locationErrorDomain = "CoreLocation";

// The whole text must be one finite decimal: empty text, trailing characters as in "1.5x", a
// leading plus sign, infinity and NaN all give none.
std::optional<double> decimal(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

LocationManager::LocationManager(AuthorizationStore& authorization, Configuration configuration)
    : authorization_(&authorization), configuration_(configuration) {}

std::shared_ptr<LocationManager> LocationManager::fromEnvironment() {
    Configuration configuration;
    // The same parser is the validity check handed to the environment lookup.
    const auto isPosition = [](const std::string& text) { return parsePosition(text).has_value(); };
    if (auto fixed = EnvironmentSettings::fixedLocation(isPosition)) configuration.fixedPosition = parsePosition(*fixed);
    return std::make_shared<LocationManager>(AuthorizationStore::shared(), configuration);
}

std::optional<Coordinate> LocationManager::parsePosition(const std::string& text) {
    // Splits at the first comma and parses each trimmed half, so "48.1,11.5,3" fails because its
    // longitude half "11.5,3" is no whole decimal.
    auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto latitude = decimal(TextTrimming::trimmed(std::string_view(text).substr(0, comma)));
    auto longitude = decimal(TextTrimming::trimmed(std::string_view(text).substr(comma + 1)));
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) return std::nullopt;
    return Coordinate{*latitude, *longitude};
}

int LocationManager::rawValue(AuthorizationStatus status) {
    switch (status) {
    case AuthorizationStatus::notDetermined: return 0;
    case AuthorizationStatus::restricted: return 1;
    case AuthorizationStatus::denied: return 2;
    case AuthorizationStatus::authorizedAlways: return 3;
    case AuthorizationStatus::authorizedWhenInUse: return 4;
    default: return -1;
    }
}

AuthorizationStatus LocationManager::authorizationStatus() const {
    return authorization_->status(AuthorizationService::location);
}

bool LocationManager::locationServicesEnabled() const {
    return configuration_.fixedPosition.has_value() || GeoClueClient::isAvailable(availabilityTimeout);
}

std::vector<Location> LocationManager::requestLocation() const {
    // As the platform does: a request while the status is not determined
    // asks the user first; a refusal or no answer gives no position.
    const AuthorizationStatus status = authorization_->requestAccess(AuthorizationService::location);
    // Only these three statuses stop the request; any other goes on, and this check comes before
    // the fixed position too.
    if (status == AuthorizationStatus::notDetermined)
        throw DomainError(locationErrorDomain, 0, "Location access was not answered");
    if (status == AuthorizationStatus::denied || status == AuthorizationStatus::restricted)
        throw DomainError(locationErrorDomain, 1, "Location access was denied");
    if (configuration_.fixedPosition) {
        Location fixed;
        fixed.coordinate = *configuration_.fixedPosition;
        // A fixed position is reported with a zero accuracy radius and the current time; vertical
        // accuracy stays -1, marking the altitude invalid.
        fixed.horizontalAccuracy = 0;
        fixed.timestamp = std::chrono::system_clock::now();
        return {fixed};
    }
    // Waits at most fixTimeout; the client throws DomainError when no fix comes.
    return {GeoClueClient::shared().locate(configuration_.fixTimeout)};
}

}  // namespace brimlet
