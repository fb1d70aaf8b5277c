/*
 * Builds the permission report from two reads of the location manager. The raw authorization
 * status becomes a snake_case word and one advice line. A second advice line is added when
 * location services are off system-wide.
 */
#include "Tools/Maps/LocationPermissionReport.h"

#include "Platform/Location/LocationManager.h"

namespace brimlet {
namespace {

struct StatusAdvice {
    const char* word;
    const char* advice;
};

// Any value outside 0 to 3 falls to "unknown" rather than failing.
StatusAdvice adviceFor(int rawStatus) {
    switch (rawStatus) {
    case 0: return {"not_determined", "Location permission will be requested automatically when needed"};
    case 1: return {"restricted", "Location services are restricted by parental controls or device management"};
    case 2:
        return {"denied",
                "Enable location access in System Preferences > Security & Privacy > Privacy > Location Services > Brimlet"};
    case 3: return {"authorized_always", "Location access is properly configured"};
    default: return {"unknown", "Unknown location authorization status"};
    }
}

}  // namespace

JSONObject LocationPermissionReport::make(const LocationManager& manager) {
    int status = LocationManager::rawValue(manager.authorizationStatus());
    bool enabled = manager.locationServicesEnabled();
    StatusAdvice advice = adviceFor(status);
    const std::string disabledAdvice =
        "Location Services are disabled system-wide. Enable in System Preferences > Security & Privacy > Privacy > "
        "Location Services";
    // The status advice always comes first. The array holds one entry when services are on and two
    // when they are off.
    JSONArray recommendations = enabled ? JSONArray{advice.advice} : JSONArray{advice.advice, disabledAdvice};
    // is_authorized is true only for raw 3, authorized_always; not_determined and every unknown
    // value report false.
    return {{"services_enabled", enabled},
            {"authorization_status", advice.word},
            {"is_authorized", status == 3},
            {"recommendations", std::move(recommendations)}};
}

}  // namespace brimlet
