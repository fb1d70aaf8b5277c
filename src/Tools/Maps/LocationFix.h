#pragma once

#include <optional>
#include <string>

#include "Platform/Location/Location.h"

namespace brimlet {

class ComponentLogger;
class LocationManager;

// One request for the device's position, made only while the location
// permission is not determined or authorized always; every other status
// gives no position. Failures reach only the log.
class LocationFix {
public:
    // The log texts of the group asking: its emoji and the names of its steps.
    struct Texts {
        std::string mark;     // "📍"
        std::string started;  // "MapKitTools getCurrentLocationInternal started"
        std::string calling;  // "Calling requestMapKitLocation()..."
    };

    static std::optional<Location> current(const LocationManager& manager, const ComponentLogger& logger,
                                           const Texts& texts);
};

}  // namespace brimlet
