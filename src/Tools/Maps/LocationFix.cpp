/*
 * Reads the authorization status before anything else and logs every step under the caller's
 * Texts, so each caller's log lines carry its own mark and step names. The status check has to
 * come before requestLocation so that a refused permission returns early without any request being
 * made.
 */
#include "Tools/Maps/LocationFix.h"

#include "Platform/Foundation/DomainError.h"
#include "Platform/Location/LocationManager.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {

std::optional<Location> LocationFix::current(const LocationManager& manager, const ComponentLogger& logger,
                                             const Texts& texts) {
    const std::string& mark = texts.mark;
    logger.info(mark + " " + texts.started);
    int status = LocationManager::rawValue(manager.authorizationStatus());
    logger.info(mark + " Authorization status: " + std::to_string(status));
    // 1 and 2 are the raw values that LocationPermissionReport names restricted and denied.
    if (status == 1 || status == 2) {
        logger.warning(mark + " Location access denied or restricted");
        return std::nullopt;
    }
    if (status != 0 && status != 3) {
        logger.warning(mark + " Unknown authorization status");
        return std::nullopt;
    }
    logger.info(mark + " Requesting location (system will handle permissions automatically)...");
    logger.info(mark + " " + texts.calling);
    try {
        std::vector<Location> locations = manager.requestLocation();
        logger.info(mark + " Got " + std::to_string(locations.size()) + " locations");
        // An empty list, like a thrown error, gives none rather than a failure.
        if (locations.empty()) return std::nullopt;
        // When several locations arrive, only the first is used.
        return locations.front();
    } catch (const std::exception& error) {
        logger.error(mark + " Location error: " + localizedDescription(error));
        return std::nullopt;
    }
}

}  // namespace brimlet
