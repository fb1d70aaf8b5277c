#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Location/Coordinate.h"
#include "Platform/Location/Location.h"
#include "Platform/Privacy/AuthorizationStatus.h"

namespace brimlet {

class AuthorizationStore;

// The device's position and the user's location permission. The position is
// fixed by BRIMLET_LOCATION ("lat,lon") when set, and otherwise asked of the
// desktop's location service, boundedly. The permission is the "location"
// entry of the permission record; this class never asks the user.
class LocationManager {
public:
    struct Configuration {
        std::optional<Coordinate> fixedPosition;
        std::chrono::milliseconds fixTimeout{15000};
    };

    LocationManager(AuthorizationStore& authorization, Configuration configuration);
    static std::shared_ptr<LocationManager> fromEnvironment();

    // A "lat,lon" text with both in range; none otherwise.
    static std::optional<Coordinate> parsePosition(const std::string& text);
    // The platform's raw status number: 0 not determined, 1 restricted,
    // 2 denied, 3 authorized always, 4 authorized when in use; -1 for a word
    // that is no location status.
    static int rawValue(AuthorizationStatus status);

    AuthorizationStatus authorizationStatus() const;
    // Whether a position can be had at all (a fixed one, or the service answers).
    bool locationServicesEnabled() const;
    // One request for the current position: the fixes delivered, oldest
    // first. Throws DomainError when none can be had within the time-out.
    std::vector<Location> requestLocation() const;

private:
    AuthorizationStore* authorization_;
    Configuration configuration_;
};

}  // namespace brimlet
