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
// entry of the permission record. As on the platform, a position request
// made while it is not determined asks the user (the consent card; without
// a display nobody can be asked and it stays so) and records the answer; no
// position is given unless the user allowed it, a fixed one included.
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
    // first. Asks the user first while the status is not determined. Throws
    // DomainError when access is not allowed, or when no fix can be had
    // within the time-out.
    std::vector<Location> requestLocation() const;

private:
    AuthorizationStore* authorization_;
    Configuration configuration_;
};

}  // namespace brimlet
